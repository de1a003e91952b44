// Reward buttons: the reward is logged with the kind's label and name; a button without its
// visible part reports the failure and goes on.
#include "../shell/LevelSceneFixture.h"
#include "ads/RewardButton.h"

namespace bm::test {
namespace {

// Builds a one-button scene as JSON and checks what the button writes when it is enabled and
// rewarded. Button composes the scene with or without the child object and returns the loaded
// component, whose methods the tests then call directly. Run without the child, the same calls
// must leave crash reports instead of stopping the test.
class RewardButtonTest : public LevelSceneFixture {
protected:
    RewardButton* Button(const std::string& kind, bool withChild = true) {
        Json b = {{"name", "Rew"}, {"components", {{{"type", "RewardButton"}, {"myRewardType", kind}}}}};
        if (withChild) {
            // The reference is the child's path in the scene, so it has to agree with the names
            // "Rew" and "Child" given here.
            b["components"][0]["child"] = {{"ref", "Rew/Child"}};
            b["children"] = {{{"name", "Child"}}};
        }
        LoadScene(Json({{"scene", "Buttons"}, {"objects", {b}}}).dump());
        return Get<RewardButton>("Rew");
    }
};

TEST_F(RewardButtonTest, TheRewardIsLoggedWithTheKindsLabelAndName) {
    struct Case {
        const char* kind;
        const char* line;
    };
    const Case cases[] = {{"BOOST5MIN", "Boost 5 min BOOST5MIN"},
                          {"CONTINUE", "continue game CONTINUE"},
                          {"DOUBLECOINS", "Doubling coins DOUBLECOINS"},
                          {"DOUBLEOFFLINE", "Double offline DOUBLEOFFLINE"},
                          {"DOUBLELEVELUP", "Double level up DOUBLELEVELUP"},
                          {"FLYBIRD", "fly bird FLYBIRD"},
                          {"UNLOCKNEXT", "unlock next UNLOCKNEXT"}};
    for (const Case& c : cases) {
        Log::Clear();
        RewardButton* b = Button(c.kind);
        Step(1);
        // The first frame has run the start, which hides the child. Enabling shows it again, so
        // the Active check at the end can tell whether Rewarded hid it.
        b->enableMe();
        b->Rewarded();
        // With fewer than two lines, size() - 2 would wrap around to a huge index, so the case
        // must stop here.
        ASSERT_GE(Log::Lines().size(), 2u);
        const auto& lines = Log::Lines();
        EXPECT_EQ(lines[lines.size() - 2].message, "Rewarding and disabling my child Rew");
        EXPECT_EQ(lines.back().message, c.line);
        EXPECT_TRUE(Active("Rew/Child")) << "the mediator hides it, not the button";
    }
}

TEST_F(RewardButtonTest, AButtonWithoutItsChildReportsAndGoesOn) {
    RewardButton* b = Button("CONTINUE", false);
    Step(1);  // the start hides it: the first report
    b->enableMe();
    const Json reports = ServiceLog::All()["crashReports"];
    // One report for each call, in call order: the hiding at the start, then enableMe.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["name"], "disableMe");
    EXPECT_EQ(reports[1]["name"], "enableMe");
    EXPECT_EQ(reports[1]["reason"], "at RewardButton");
    EXPECT_NE(LogIndex("RewardButton (Rew)"), -1);
}

}  // namespace
}  // namespace bm::test
