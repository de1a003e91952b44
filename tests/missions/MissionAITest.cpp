// Mission controller: objectives strictly in order, briefings, progress and onComplete.
#include "../shell/LevelSceneFixture.h"
#include "missions/MissionAI.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// Loads the HUD scene at a saved level number and drives that level's mission controller through
// MissionDone, reading the outcome from the HUD texts, the controller's state and the game
// manager's completed flag. Start returns only once the mission is running, so tests that listen
// for the start, or call in before it, load the scene themselves. Level 1 has three objectives and
// a progress bar, level 2 has two and no bar, which changes how the level ends.
class MissionAITest : public LevelSceneFixture {
protected:
    MissionAI* Start(int level) {
        Preferences::Instance().SetLevel(level);
        LoadHud();
        Step(2);  // the level root is activated in the first frame, its mission starts in the next
        return Get<MissionAI>("Level" + std::to_string(level));
    }
    std::string Briefing() { return Get<Text>("Canvas/HUD/Briefing/Text")->text; }
    std::string Progress() { return Get<Text>("Canvas/HUD/Progress/Text")->text; }
    bool Completed() { return State(Get<GameManager>("Managers"), "isCompleted").get<bool>(); }
};

TEST_F(MissionAITest, StartShowsTheOpeningBriefingAndFiresOnStart) {
    Preferences::Instance().SetLevel(1);
    LoadHud();
    int started = 0;
    // The listener must be in place before the two frames below, in which the mission starts.
    // Start() would return too late for it.
    Get<MissionAI>("Level1")->onStart.Listen([&] { ++started; });
    Step(2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Briefing(), "Drive to the gate");
    EXPECT_TRUE(Active("Canvas/HUD/Briefing"));
    EXPECT_EQ(MissionAI::instance.Get(), Get<MissionAI>("Level1"));
    EXPECT_EQ(State(MissionAI::instance.Get(), "totalObjectives"), 3);
}

TEST_F(MissionAITest, ObjectivesFinishInOrderWithBriefingsAndProgress) {
    MissionAI* m = Start(1);
    std::vector<int> fired;
    // i is captured by value so that each listener records its own objective. A reference would
    // outlive the loop variable.
    for (int i = 0; i < 3; ++i) m->missionObjectives[i].onObjectiveComplete.Listen([&, i] { fired.push_back(i); });
    RunFor(1.1);  // the progress bar is set up

    m->MissionDone();
    EXPECT_EQ(Briefing(), "Park the truck");
    EXPECT_EQ(Progress(), "33.3%");
    m->MissionDone();  // empty briefing: the text stays
    EXPECT_EQ(Briefing(), "Park the truck");
    EXPECT_EQ(Progress(), "66.7%");
    m->MissionDone();
    EXPECT_EQ(Briefing(), "Well done");
    EXPECT_EQ(Progress(), "100.0%");
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(State(m, "currentObjective"), 3);
    EXPECT_FALSE(Completed());
    Step(1);
    EXPECT_TRUE(Completed()) << "the level completes one frame after the last objective";
}

TEST_F(MissionAITest, WithoutProgressEveryCallAfterTheLastFiresOnComplete) {
    MissionAI* m = Start(2);
    int completes = 0;
    m->onComplete.Listen([&] { ++completes; });
    RunFor(1.1);
    // The two objectives use up the first two calls. Calls three and four find none left, and each
    // fires onComplete.
    m->MissionDone();
    m->MissionDone();
    EXPECT_EQ(completes, 0);
    m->MissionDone();
    m->MissionDone();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(State(m, "currentObjective"), 2) << "the index does not move past the end";
    Step(2);
    EXPECT_FALSE(Completed()) << "without a progress bar only an explicit LevelComplete ends the level";
    EXPECT_FALSE(Active("Canvas/HUD/Progress"));
}

TEST_F(MissionAITest, MissionDoneFromInsideTheListItFiresIsIgnoredWithOneWarning) {
    MissionAI* m = Start(2);
    // Counts only warnings that contain the text, so the objective's number in the message tells
    // which firing was reported.
    auto warnings = [](const std::string& text) {
        int n = 0;
        for (auto& l : Log::Lines()) n += l.level == LogLevel::Warning && l.message.find(text) != std::string::npos;
        return n;
    };
    int fired = 0, completes = 0;
    // Wiring mistakes: an objective's own list, and onComplete, report the objective done again.
    m->missionObjectives[0].onObjectiveComplete.Listen([&] {
        ++fired;
        // Two nested calls, so that the single warning expected below also shows that the repeat
        // stays quiet.
        m->MissionDone();
        m->MissionDone();
    });
    m->onComplete.Listen([&] {
        ++completes;
        m->MissionDone();
    });

    m->MissionDone();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(State(m, "currentObjective"), 1) << "the nested calls finished nothing";
    EXPECT_EQ(warnings("objective 1 of 2"), 1) << "one warning naming the objective";

    m->MissionDone();  // the next objective finishes normally
    EXPECT_EQ(State(m, "currentObjective"), 2);
    // Both calls come after the last objective, so each fires onComplete once and its nested call
    // is ignored: two firings, two warnings.
    m->MissionDone();
    m->MissionDone();
    EXPECT_EQ(completes, 2) << "each outer call fires onComplete once";
    EXPECT_EQ(warnings("onComplete"), 2) << "one warning per firing";
    EXPECT_EQ(warnings("objective 2 of 2"), 0);
}

TEST_F(MissionAITest, MissionDoneBeforeTheStartSeesNoObjectives) {
    Preferences::Instance().SetLevel(1);
    LoadHud();
    MissionAI* m = Get<MissionAI>("Level1");
    Find("Level1")->SetActive(true);  // created, not yet started
    int completes = 0;
    m->onComplete.Listen([&] { ++completes; });
    // No frame has run since the activation, so the controller has no objectives counted yet and
    // goes straight to onComplete.
    m->MissionDone();
    EXPECT_EQ(completes, 1);
}

TEST_F(MissionAITest, LateLevelCompleteWaitsInGameTime) {
    MissionAI* m = Start(2);
    // Only unfrozen time counts towards the 2 s: 1 + 0.9 is still short, and 0.2 more makes 2.1.
    // The 5 s at time scale 0 add nothing.
    m->LateLevelComplete(2);
    RunFor(1);
    Time::timeScale = 0;
    RunFor(5);
    EXPECT_FALSE(Completed());
    Time::timeScale = 1;
    RunFor(0.9);
    EXPECT_FALSE(Completed());
    RunFor(0.2);
    EXPECT_TRUE(Completed());
}

}  // namespace
}  // namespace bm::test
