// Fades, fills and colour tweens of UI elements.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Log.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace bm::test {
namespace {

// Starts tweens on an image, a text and a group, runs the headless clock for a set time and
// compares the values reached. SetUp loads one scene for all tests, with the bar empty so that a
// fill has the whole way to go. Ease::Linear is set where values are read midway, since they can
// then be worked out by hand.
class UITweensTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(R"({ "scene": "UI", "objects": [
          { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "GroupAlpha" } ], "children": [
            { "name": "Bar", "components": [ { "type": "UIRect" }, { "type": "Image", "fill": 0 } ] },
            { "name": "Label", "components": [ { "type": "UIRect" }, { "type": "Text" } ] } ] } ] })");
        bar = Find("Canvas/Bar")->Find<Image>();
    }
    Image* bar = nullptr;
};

// After 0.5 s the 1 s fill is half done, while the 2 s fade has gone a quarter of the way, from 1
// to 0.75.
TEST_F(UITweensTest, FillFadeAndColourMoveLinearlyOverTheirDuration) {
    UITweens::Fill(bar, 1, 1).SetEase(Ease::Linear);
    UITweens::Fade(bar, 0, 2).SetEase(Ease::Linear);
    auto* label = Find("Canvas/Label")->Find<Text>();
    UITweens::ColorTo(label, Color(1, 0, 0, 1), 1).SetEase(Ease::Linear);
    RunFor(0.5);
    EXPECT_NEAR(bar->Fill(), 0.5f, 1e-4);
    EXPECT_NEAR(bar->color.a, 0.75f, 1e-4);
    EXPECT_NEAR(label->color.r, 0.6f, 1e-4);
    RunFor(0.55);
    EXPECT_FLOAT_EQ(bar->Fill(), 1);
    EXPECT_EQ(label->color, Color(1, 0, 0, 1));
    RunFor(1);
    EXPECT_FLOAT_EQ(bar->color.a, 0);
}

TEST_F(UITweensTest, AnOvershootingFillStaysWithinTheBar) {
    float highest = 0;
    UITweens::Fill(bar, 1, 1).SetEase(Ease::OutBack);
    for (int i = 0; i < 70; ++i) {
        Step();
        // Reads the raw field, because Fill() clamps on reading and would hide an overshoot. The
        // 70 steps reach past the tween's 1 s.
        highest = std::max(highest, bar->fill);
    }
    EXPECT_FLOAT_EQ(highest, 1);
}

TEST_F(UITweensTest, AGroupFadeOnRealTimeRunsWhileTheGameIsPaused) {
    auto* group = Find("Canvas")->Find<GroupAlpha>();
    bool done = false;
    UITweens::Fade(group, 0, 0.5f).SetUpdate(true).OnComplete([&] { done = true; });
    Time::timeScale = 0;
    RunFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(UITweensTest, ANullTargetIsReportedAndTheTweenEndsSilently) {
    bool done = false;
    // Even without a target the call must return something OnComplete can be chained to.
    UITweens::Fill(nullptr, 1, 0.1f).OnComplete([&] { done = true; });
    EXPECT_TRUE(Log::Contains("no image"));
    RunFor(0.5);
    EXPECT_FALSE(done);
}

}  // namespace
}  // namespace bm::test
