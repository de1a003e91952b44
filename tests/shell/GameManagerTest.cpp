// Level play controller: progress, countdown, briefings, pause, ends of a level and their hooks.
#include <algorithm>
#include <cmath>

#include "LevelSceneFixture.h"
#include "ads/KorvoSdk.h"
#include "analytics/My_Game_Analytics.h"
#include "platform/StateDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// Adds shortcuts for the texts and flags of the loaded HUD to the level scene fixture. Flags are
// read by field name from the controller's state, so renaming a field there breaks these tests at
// run time, not at compile time.
class GameManagerTest : public LevelSceneFixture {
protected:
    // The level is stored before the HUD is loaded, so that the scene starts with it. Tests that
    // call this again must use the newly returned pointer and look their panels up afresh.
    GameManager* Start(int level = 1) {
        Preferences::Instance().SetLevel(level);
        LoadHud();
        Step(2);  // the level root is activated in the first frame, its mission starts in the next
        return Get<GameManager>("Managers");
    }
    std::string TextOf(const std::string& path) { return Get<Text>(path)->text; }
    std::string TimerText() { return TextOf("Canvas/HUD/TimerBG/Text"); }
    bool Flag(GameManager* gm, const char* field) { return State(gm, field).get<bool>(); }
};

TEST_F(GameManagerTest, PercentageShowsOneDecimalAndCompletesOnTheNextFrameFromNinetyNinePercent) {
    // One call of Percentage with the text, completion and final bar fill expected from it.
    struct Case {
        int current, total;
        const char* text;
        bool completes;
        float fill;
    };
    // The text is not capped but the bar is: 4 of 3 reads 133.3% while the fill stops at 1. The
    // pair 99 and 98 of 100 pins the completion threshold from both sides.
    const Case cases[] = {{1, 3, "33.3%", false, 1 / 3.0f},
                          {2, 3, "66.7%", false, 2 / 3.0f},
                          {3, 3, "100.0%", true, 1},
                          {99, 100, "99.0%", true, 0.99f},
                          {98, 100, "98.0%", false, 0.98f},
                          {4, 3, "133.3%", true, 1},
                          // Exact halves round away from zero, as the one-decimal form does.
                          {1, 16, "6.3%", false, 0.0625f},
                          {5, 16, "31.3%", false, 0.3125f},
                          {3, 16, "18.8%", false, 0.1875f},
                          {1, 8, "12.5%", false, 0.125f},
                          // Nothing to count is done at once, as the level scripts count it.
                          {0, 0, "100.0%", true, 1},
                          {3, 0, "100.0%", true, 1},
                          {0, -2, "100.0%", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.total));
        // Each case needs a fresh level, because a completed one stays completed.
        GameManager* gm = Start();
        gm->Percentage(c.current, c.total);
        EXPECT_EQ(TextOf("Canvas/HUD/Progress/Text"), c.text);
        EXPECT_FALSE(Flag(gm, "isCompleted")) << "completion must wait for the next frame";
        Step(1);
        EXPECT_EQ(Flag(gm, "isCompleted"), c.completes);
        EXPECT_EQ(Active("Canvas/LevelComplete"), c.completes);
        // Long enough for the bar's tween to reach its end, so the exact fill can be compared.
        RunFor(0.6);
        EXPECT_NEAR(Get<Image>("Canvas/HUD/Progress/Fill")->fill, std::min(1.0f, c.fill), 1e-4);
    }
}

TEST_F(GameManagerTest, AZeroTotalLeavesTheBarFiniteForLaterProgress) {
    GameManager* gm = Start();
    // A plain 0/0 would give NaN. The next tween starts from the current fill, so a NaN stored
    // here would spoil all later progress too.
    gm->Percentage(0, 0);
    RunFor(0.6);
    gm->Percentage(1, 4);
    EXPECT_EQ(TextOf("Canvas/HUD/Progress/Text"), "25.0%");
    RunFor(0.25);
    float midway = Get<Image>("Canvas/HUD/Progress/Fill")->fill;
    EXPECT_TRUE(std::isfinite(midway)) << "the next tween started from a broken fill";
    // The bar goes down from 1 to 0.25, so part way through it must lie strictly between them.
    EXPECT_GT(midway, 0.25f);
    EXPECT_LT(midway, 1.0f);
    RunFor(0.3);
    EXPECT_NEAR(Get<Image>("Canvas/HUD/Progress/Fill")->fill, 0.25f, 1e-4);
}

TEST_F(GameManagerTest, LateStartSetsUpTheHudOneSecondAfterStartFromTheMission) {
    GameManager* gm = Start(1);  // level 1 shows progress and offers the steering choice
    // 0.9 s and then 1.1 s bracket the one-second delay.
    RunFor(0.9);
    EXPECT_EQ(TextOf("Canvas/HUD/Progress/Text"), "");
    EXPECT_FALSE(Active("Canvas/HUD/SettingButton"));
    RunFor(0.2);
    EXPECT_EQ(TextOf("Canvas/HUD/Progress/Text"), "0 %");
    EXPECT_EQ(Get<Image>("Canvas/HUD/Progress/Fill")->fill, 0);
    EXPECT_TRUE(Active("Canvas/HUD/SettingButton"));
    // A later update replaces the initial "0 %", which has a space, with the one-decimal form,
    // which has none.
    gm->Percentage(1, 3);
    EXPECT_EQ(TextOf("Canvas/HUD/Progress/Text"), "33.3%");

    Start(2);  // level 2 has neither
    RunFor(1.1);
    EXPECT_FALSE(Active("Canvas/HUD/Progress"));
    EXPECT_FALSE(Active("Canvas/HUD/SettingButton"));
}

// The clips started so far, in order, as the state dump records them.
std::vector<std::string> ClipsInDump() {
    std::vector<std::string> clips;
    const Json dump = StateDump::Build();
    for (const auto& a : dump["audio"]) clips.push_back(a["clip"]);
    return clips;
}

TEST_F(GameManagerTest, EachGameEventStartsItsClip) {
    using Clips = std::vector<std::string>;
    GameManager* gm = Start();
    // Clips started while the level was loading are cut off by their count, which works as long as
    // the dump only appends.
    const Clips atStart = ClipsInDump();
    auto since = [&] {
        Clips all = ClipsInDump();
        return Clips(all.begin() + static_cast<long>(atStart.size()), all.end());
    };
    gm->Percentage(1, 3);
    EXPECT_EQ(since(), Clips{"chime"}) << "progress chimes";
    // The countdown ticks as each of its last ten seconds begins, and not before.
    gm->Timer(12);
    // 12 - 1.5 leaves 10.5 s, still above the last ten seconds.
    RunFor(1.5);
    EXPECT_EQ(since(), Clips{"chime"});
    RunFor(1);  // 9.5 s left: the tenth-last second has begun
    EXPECT_EQ(since(), (Clips{"chime", "tick"}));
    RunFor(4);  // 5.5 s left
    // Going from 12 s to 5.5 s passes 10, 9, 8, 7 and 6, so there are five ticks, and the chime
    // makes six.
    EXPECT_EQ(since().size(), 6u);
    gm->LevelComplete();
    gm->GameOver();  // too late: the level is already complete
    Step(2);
    const Clips ended = since();
    EXPECT_EQ(ended.back(), "complete");
    EXPECT_EQ(std::count(ended.begin(), ended.end(), "gameover"), 0);
    const Json dump = StateDump::Build();
    // The end clip has to be recorded as coming from the controller's own object.
    for (const auto& a : dump["audio"])
        if (a["clip"] == "complete") {
            EXPECT_EQ(a["source"], "Managers");
        }

    gm = Start();
    const size_t before = ClipsInDump().size();
    gm->GameOver();
    // The list must have grown, or the last entry could be an older clip.
    ASSERT_GT(ClipsInDump().size(), before);
    EXPECT_EQ(ClipsInDump().back(), "gameover");
}

TEST_F(GameManagerTest, CountdownShowsMinutesAndTwoDigitSeconds) {
    struct Case {
        float left;
        const char* text;
    };
    // Fractions of a second are dropped, not rounded: 125.4 s is 2 minutes and 5.4 seconds and
    // shows as " 2:05". The 600 s case shows " 9:59" because the first frame has already taken its
    // time off.
    const Case cases[] = {{125.4f, " 2:05"}, {9.9f, " 0:09"}, {60.5f, " 1:00"}, {600.0f, " 9:59"}};
    for (const Case& c : cases) {
        GameManager* gm = Start();
        gm->Timer(c.left);
        // A one-millisecond frame refreshes the text while hardly changing the time left: 600
        // becomes 599.999.
        Step(1, 0.001f);
        EXPECT_EQ(TimerText(), c.text) << c.left;
    }
}

TEST_F(GameManagerTest, WarningShakeStartsOnTheFirstFrameBelowTwentySecondsAndOnlyOnce) {
    GameManager* gm = Start();
    const float dt = 0.25f;  // exact in binary, so 20.5 s reaches 20.0 exactly on the second frame
    Transform* bg = Find("Canvas/HUD/TimerBG")->transform();
    gm->Timer(20.5f);
    Step(2, dt);
    EXPECT_FLOAT_EQ(State(gm, "m_leftTime").get<float>(), 20.0f);
    // The flag is true while the shake is still to come and goes false when it starts, which is
    // what keeps it from starting twice.
    EXPECT_TRUE(Flag(gm, "timerRotate")) << "20.0 s left is not below 20";
    EXPECT_EQ(TimerText(), " 0:20");
    Step(1, dt);
    EXPECT_FALSE(Flag(gm, "timerRotate"));
    EXPECT_EQ(TimerText(), " 0:19");
    // Counted after the shake has begun, so a second one in the next eight frames would raise the
    // number.
    size_t tweens = TweenManager::Get().Count();
    bool moved = false;
    for (int i = 0; i < 8; ++i) {
        Step(1, dt);
        // Collected over all eight frames, since a shaking object may be back at its rest position
        // in any single one.
        moved = moved || bg->localPosition() != Vector3();
    }
    EXPECT_TRUE(moved) << "the timer background shakes";
    EXPECT_LE(TweenManager::Get().Count(), tweens) << "no second shake is started";
}

TEST_F(GameManagerTest, CountdownRunningOutShowsGameOverAndStops) {
    GameManager* gm = Start(2);
    gm->Timer(0.5f);
    // The countdown is overrun by about 0.1 s, and the text must stop at zero instead of going
    // negative.
    RunFor(0.6);
    EXPECT_EQ(TimerText(), " 0:00");
    EXPECT_FALSE(Flag(gm, "timer"));
    EXPECT_TRUE(Flag(gm, "isOver"));
    EXPECT_TRUE(Active("Canvas/GameOver"));
    EXPECT_FALSE(Active("Canvas/HUD"));
    EXPECT_TRUE(Log::Contains("Game Over Fun"));
    // The failure is reported on the frame after the panel appears.
    Step(1);
    auto failed = Recorded("analytics", "name", "Failed At Level 2");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["service"], "fabric");
    // Only the fabric record has the level number in its name. The other two carry the bare name
    // with its trailing space, so the names are compared in full.
    EXPECT_EQ(Recorded("analytics", "name", "Failed At Level ").size(), 2u);  // GameAnalytics and Facebook
}

TEST_F(GameManagerTest, ACountdownWithoutItsTextSaysSoOnceAndStillEnds) {
    // Counts the lines at error level, whatever their text, so an unrelated error would fail the
    // test as well.
    auto errors = [] {
        int n = 0;
        for (auto& l : Log::Lines()) n += l.level == LogLevel::Error;
        return n;
    };
    // The text is missing when the countdown starts, or goes while it runs.
    for (bool goneLater : {false, true}) {
        SCOPED_TRACE(goneLater ? "text goes while it runs" : "no text from the start");
        GameManager* gm = Start(2);
        if (!goneLater) Destroy(Find("Canvas/HUD/TimerBG/Text"));
        // The frame runs before the log is cleared, so that only errors from the countdown itself
        // are counted.
        Step(1);
        Log::Clear();
        gm->Timer(2);
        RunFor(0.5);
        if (goneLater) Destroy(Find("Canvas/HUD/TimerBG/Text"));
        // Together with the 0.5 s above this is 2.5 s, enough to outlast the two-second countdown
        // in both rounds.
        RunFor(2);
        EXPECT_EQ(errors(), 1) << "reported once, not on every frame";
        EXPECT_TRUE(Flag(gm, "isOver")) << "the countdown still ends the level";
        EXPECT_FALSE(Flag(gm, "timer"));
    }
}

TEST_F(GameManagerTest, AMissingMediatorOrReporterIsSaidOnceAtInfoLevel) {
    // A mediator that was there and went: the first hook without it says so, later ones are quiet.
    LoadScene(R"({"scene": "Opening", "objects": [{"name": "Sdk", "components": [{"type": "KorvoSdk"}]}]})");
    Step(1);
    GameManager* gm = Start(2);
    // Both services must exist first; otherwise the test would not show what happens when they go
    // away.
    ASSERT_NE(KorvoSdk::Available(), nullptr);
    ASSERT_NE(My_Game_Analytics::Available(), nullptr);
    Destroy(KorvoSdk::Instance()->gameObject());
    Destroy(Find("Analytics"));
    Step(1);
    Log::Clear();
    // Pausing twice and then ending the level gives the hooks several chances to repeat
    // themselves, which a single call could not show.
    gm->btn_pause();
    gm->btn_resume();
    gm->btn_pause();
    gm->btn_resume();
    gm->GameOver();
    Step(2);
    EXPECT_TRUE(Flag(gm, "isOver"));
    int mediator = 0, reporter = 0;
    for (auto& l : Log::Lines()) {
        EXPECT_NE(l.level, LogLevel::Error) << l.message;
        EXPECT_EQ(l.message.find("null reference"), std::string::npos) << l.message;
        // Each comparison adds 0 or 1, so these count the lines that contain the phrase.
        mediator += l.message.find("no ad mediator") != std::string::npos;
        reporter += l.message.find("no analytics reporter") != std::string::npos;
        if (l.message.find("no ad mediator") != std::string::npos ||
            l.message.find("no analytics reporter") != std::string::npos) {
            EXPECT_EQ(l.level, LogLevel::Info);
        }
    }
    EXPECT_EQ(mediator, 1);
    EXPECT_EQ(reporter, 1);
}

TEST_F(GameManagerTest, CountdownStandsStillWhilePaused) {
    GameManager* gm = Start();
    gm->Timer(10);
    Step(1);
    gm->btn_pause();
    float left = State(gm, "m_leftTime").get<float>();
    RunFor(5);
    // Compared exactly, since a paused countdown may not lose even one frame's worth of time.
    EXPECT_EQ(State(gm, "m_leftTime").get<float>(), left);
    gm->btn_resume();
    RunFor(1);
    EXPECT_NEAR(State(gm, "m_leftTime").get<float>(), left - 1, 0.02);
}

TEST_F(GameManagerTest, BriefingTimersDoNotCancelEachOther) {
    GameManager* gm = Start(2);  // level 2 opens with an empty briefing, which still opens the panel
    EXPECT_TRUE(Active("Canvas/HUD/Briefing"));
    // A briefing closes 5 s after its text was shown; this lets the opening one go before the real
    // test starts.
    RunFor(5.1);
    EXPECT_FALSE(Active("Canvas/HUD/Briefing"));

    gm->ShowMsn("first");
    RunFor(3);
    gm->ShowMsn("second");
    EXPECT_EQ(TextOf("Canvas/HUD/Briefing/Text"), "second");
    // Counted from the first text this is 3 + 1.9 = 4.9 s, and 5.1 s after the next step. The
    // second text's own timer would run until 8 s.
    RunFor(1.9);
    EXPECT_TRUE(Active("Canvas/HUD/Briefing"));
    RunFor(0.2);
    EXPECT_FALSE(Active("Canvas/HUD/Briefing")) << "the first timer closes the panel 2 s after the second text";
    EXPECT_EQ(State(gm, "lastMsg"), "second");
    // The last message is kept after the panel closes, so the help button can bring it back.
    gm->HelpBtn();
    EXPECT_TRUE(Active("Canvas/HUD/Briefing"));
    EXPECT_EQ(TextOf("Canvas/HUD/Briefing/Text"), "second");
}

TEST_F(GameManagerTest, BriefingStaysUpWhilePaused) {
    GameManager* gm = Start(2);
    RunFor(5.1);
    gm->ShowMsn("hold on");
    RunFor(1);
    gm->btn_pause();
    RunFor(10);
    // This reads the panel's own flag, because pausing switches off the HUD it sits in.
    EXPECT_TRUE(Find("Canvas/HUD/Briefing")->active()) << "hidden only with the HUD behind the pause panel";
    gm->btn_resume();
    // 1 s before the pause and 3.9 s after it make 4.9 s of game time; the 10 s in between do not
    // count.
    RunFor(3.9);
    EXPECT_TRUE(Active("Canvas/HUD/Briefing"));
    RunFor(0.2);
    EXPECT_FALSE(Active("Canvas/HUD/Briefing"));
}

TEST_F(GameManagerTest, CompletingTheNewestLevelUnlocksTheNextAndTheLastHidesNext) {
    struct Case {
        int level, unlock, unlockAfter;
        bool next;
    };
    // Completing level 1 with unlock 1 raises it to 2. Replaying level 1 with unlock 3 leaves it
    // at 3, and so does completing level 3, the last one, which also has no next button.
    const Case cases[] = {{1, 1, 2, true}, {2, 3, 3, true}, {1, 3, 3, true}, {3, 3, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " unlock " + std::to_string(c.unlock));
        // Clears the records of the previous case, as the checks below count events from this one
        // alone.
        ServiceLog::Clear();
        Preferences::Instance().SetLevelUnlock(c.unlock);
        GameManager* gm = Start(c.level);
        gm->LevelComplete();
        EXPECT_EQ(Preferences::Instance().LevelUnlock(), c.unlockAfter);
        // The raised value must have reached the store as well as the preferences object.
        EXPECT_EQ(Store::Instance().GetInt("levelUnlock"), c.unlockAfter);
        EXPECT_TRUE(Active("Canvas/LevelComplete"));
        EXPECT_FALSE(Active("Canvas/HUD"));
        EXPECT_EQ(Active("Canvas/LevelComplete/Next"), c.next);
        EXPECT_TRUE(Recorded("analytics", "service", "fabric").empty()) << "reported on the next frame";
        Step(1);
        EXPECT_EQ(Recorded("analytics", "name", "Level Complete " + std::to_string(c.level)).size(), 1u);
    }
}

TEST_F(GameManagerTest, OnlyTheFirstEndOfALevelShowsItsPanel) {
    GameManager* gm = Start();
    gm->LevelComplete();
    gm->LevelComplete();
    // A late game over still sets its flag and writes its log line, but shows no panel and reports
    // no failure.
    gm->GameOver();
    Step(2);
    EXPECT_TRUE(Flag(gm, "isCompleted"));
    EXPECT_TRUE(Flag(gm, "isOver"));
    EXPECT_FALSE(Active("Canvas/GameOver"));
    EXPECT_TRUE(Active("Canvas/LevelComplete"));
    EXPECT_NE(LogIndex("Game Over Fun"), -1);
    long first = LogIndex("Level Complete Fun");
    // The search resumes just past the first hit, so -1 means that the line was logged only once.
    EXPECT_EQ(LogIndex("Level Complete Fun", first + 1), -1);
    EXPECT_TRUE(Recorded("analytics", "name", "Failed At Level 1").empty());
    EXPECT_EQ(Time::timeScale, 1) << "the level keeps running behind the end panel";
}

TEST_F(GameManagerTest, NextStopsAtTheLastLevelAndGoesThroughTheLoadingScene) {
    // Uses the build order and scenes of the test fixtures, which keeps the test independent of
    // the game's own content.
    SceneManager::Get().SetContentRoot(std::string(BM_SOURCE_DIR) + "/tests/shell/fixtures/content");
    ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    struct Case {
        int level, after;
    };
    // From level 1 the stored level moves to 2; from level 3, the last, it stays at 3 and the same
    // level is loaded again.
    for (Case c : {Case{1, 2}, Case{3, 3}}) {
        GameManager* gm = Start(c.level);
        gm->btn_Next();
        EXPECT_EQ(Preferences::Instance().Level(), c.after);
        Step(1);
        ASSERT_NE(SceneManager::Get().ActiveScene(), nullptr);
        EXPECT_EQ(SceneManager::Get().ActiveScene()->name(), "LoadingScene");
    }
    GameManager* gm = Start(2);
    // Time is stopped first to show that leaving for the menu starts it again, as it would have to
    // from the pause panel.
    Time::timeScale = 0;
    gm->btn_MainMenu();
    EXPECT_EQ(Time::timeScale, 1);
    Step(2);
    EXPECT_EQ(SceneManager::Get().ActiveScene()->name(), "MainMenu");
}

TEST_F(GameManagerTest, PauseStopsTimeAndResumeRestoresThePlayingHud) {
    GameManager* gm = Start();
    gm->btn_pause();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(AudioSystem::IsPaused());
    EXPECT_TRUE(Active("Canvas/Pause"));
    EXPECT_FALSE(Active("Canvas/HUD"));
    gm->btn_resume();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(AudioSystem::IsPaused());
    EXPECT_FALSE(Active("Canvas/Pause"));
    EXPECT_TRUE(Active("Canvas/HUD"));
}

TEST_F(GameManagerTest, ControlPanelSlidesInRealTimeWhileTheGameStandsStill) {
    GameManager* gm = Start();
    Transform* panel = Find("Canvas/ControlPanel")->transform();
    gm->Setting();
    EXPECT_EQ(Time::timeScale, 0);
    // The panel slides from y 750 to y 200 in half a second, so half way is 750 - 550 / 2 = 475.
    // It moves although the time scale is 0, so its tween must run on unscaled time.
    RunFor(0.25);
    EXPECT_NEAR(panel->localPosition().y, 475, 15);  // linear: half way after half the time
    RunFor(0.3);
    EXPECT_FLOAT_EQ(panel->localPosition().y, 200);
    gm->Arrows();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(Input::GetSteeringMode(), SteeringMode::Arrows);
    RunFor(0.55);
    EXPECT_FLOAT_EQ(panel->localPosition().y, 750);
}

TEST_F(GameManagerTest, EachModeButtonSelectsItsSteeringInputAndStoresNothing) {
    GameManager* gm = Start();
    using Pick = void (GameManager::*)();
    // Pairs each button handler, as a member pointer, with the input mode it has to select.
    const std::pair<Pick, SteeringMode> cases[] = {{&GameManager::MobileMotion, SteeringMode::Tilt},
                                                   {&GameManager::Arrows, SteeringMode::Arrows},
                                                   {&GameManager::Steering, SteeringMode::Wheel}};
    for (auto [pick, mode] : cases) {
        // Opening the panel stops time again in each round, so the time scale of 1 below proves
        // that every button resumes the game.
        gm->Setting();
        (gm->*pick)();
        EXPECT_EQ(Input::GetSteeringMode(), mode);
        EXPECT_EQ(Time::timeScale, 1);
    }
    EXPECT_EQ(Store::Instance().GetInt("control"), 1) << "the choice is not saved";
}

TEST_F(GameManagerTest, FadeGoesOpaqueAtOnceThenClearsLinearlyInGameTime) {
    GameManager* gm = Start();
    RunFor(3.5);  // the start-up fade is over
    Image* fade = Get<Image>("Canvas/Fade");
    EXPECT_FLOAT_EQ(fade->color.a, 0);
    gm->FadeInOut(2);
    Step(1);
    EXPECT_NEAR(fade->color.a, 1, 0.02);
    RunFor(1);
    EXPECT_NEAR(fade->color.a, 0.5, 0.03);
    // Unlike the control panel, the fade follows game time, so it holds its half-clear value while
    // time stands still.
    Time::timeScale = 0;
    RunFor(1);
    EXPECT_NEAR(fade->color.a, 0.5, 0.03);
    Time::timeScale = 1;
    RunFor(1.1);
    EXPECT_FLOAT_EQ(fade->color.a, 0);
}

TEST_F(GameManagerTest, DelayedActivationNeedsARememberedObject) {
    GameManager* gm = Start();
    gm->ActiveLate(1);
    gm->DeActiveLate(1);
    // Both calls must complain, so a second line is searched for after the first one.
    long first = LogIndex("GameObject not set");
    EXPECT_NE(first, -1);
    EXPECT_NE(LogIndex("GameObject not set", first + 1), -1);

    // The game over panel serves as the object here because it is hidden in a running level.
    gm->SetGameObject(Find("Canvas/GameOver"));
    gm->ActiveLate(1);
    RunFor(0.9);
    EXPECT_FALSE(Active("Canvas/GameOver"));
    RunFor(0.2);
    EXPECT_TRUE(Active("Canvas/GameOver"));
    // The object stays remembered after the first activation, so it need not be set again.
    gm->DeActiveLate(0.5f);
    RunFor(0.6);
    EXPECT_FALSE(Active("Canvas/GameOver"));
}

}  // namespace
}  // namespace bm::test
