// The level-complete panel's result line: the game time the level took, the zoo finished on the last level.
#include <gtest/gtest.h>

#include "../support/HeadlessTest.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "shell/LevelResultText.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// Checks the result line first through Line(), a plain function of level, last level and seconds,
// then through the component in a scene. There the component sits on Managers, outside the
// inactive Done panel, so the level can run before the panel shows. Activating Done and stepping
// one frame is what brings up the text and, on the last level, the finale.
class LevelResultTextTest : public HeadlessTest {};

TEST_F(LevelResultTextTest, LinesGiveMinutesAndSecondsAndTheLastLevelSaysTheZooIsFinished) {
    struct Case {
        int level;
        double seconds;
        const char* line;
    } cases[] = {
        {1, 0, "Finished in 0:00"},     {3, 83.4, "Finished in 1:23"},
        {14, 59.6, "Finished in 1:00"}, {15, 245, "The zoo is finished! Opening day took 4:05"},
        {2, -3, "Finished in 0:00"},
    };
    // Seconds are rounded before they are split into minutes: 59.6 becomes 60 and reads 1:00, 83.4
    // becomes 83 and reads 1:23. A negative time reads as zero. Level 15 equals the last level
    // passed here, which selects the other sentence.
    for (const Case& c : cases) EXPECT_EQ(LevelResultText::Line(c.level, 15, c.seconds), c.line) << c.level;
}

TEST_F(LevelResultTextTest, ThePanelShowsTheGameTimeSinceTheLevelStartedPausesLeftOut) {
    Preferences::Instance().SetLevel(2);
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Managers", "components": [{"type": "LevelResultText", "lastLevel": 15,
                                             "text": {"ref": "Canvas/Done/Result", "component": "Text"}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Done", "active": false, "children": [
                {"name": "Result", "components": [{"type": "UIRect"}, {"type": "Text"}]}]}]}]})");
    RunFor(20);
    Time::timeScale = 0;
    RunFor(30);  // paused: not counted
    Time::timeScale = 1;
    RunFor(10);
    Text* result = Find("Canvas/Done/Result")->Find<Text>();
    EXPECT_EQ(result->text, "") << "nothing before the panel shows";
    Find("Canvas/Done")->SetActive(true);
    Step();
    // 20 s before the pause plus 10 s after it; with the paused 30 s counted in, the line would
    // read 1:00.
    EXPECT_EQ(result->text, "Finished in 0:30");
}

TEST_F(LevelResultTextTest, TheFinaleShowsOnlyWhenTheLastLevelIsDone) {
    for (int level : {14, 15}) {
        SCOPED_TRACE(level);
        // Both passes start from an emptied world, so the Finale looked at is the one just loaded,
        // still inactive.
        Engine::ResetWorld();
        Preferences::Instance().SetLevel(level);
        LoadScene(R"({"scene": "S", "objects": [
            {"name": "Managers", "components": [{"type": "LevelResultText", "lastLevel": 15,
                                                 "text": {"ref": "Canvas/Done/Result", "component": "Text"},
                                                 "finale": "Canvas/Done/Finale"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Done", "active": false, "children": [
                    {"name": "Result", "components": [{"type": "UIRect"}, {"type": "Text"}]},
                    {"name": "Finale", "active": false}]}]}]})");
        Step();
        Find("Canvas/Done")->SetActive(true);
        Step();
        EXPECT_EQ(Find("Canvas/Done/Finale")->active(), level == 15);
    }
}

}  // namespace
}  // namespace bm::test
