// The scroll view: drags (also ones that begin on a button), the glide after a flick, the wheel,
// and the ends the children stop at.
#include <gtest/gtest.h>

#include "../../support/Probe.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScrollView.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

// A 400x300 view in the middle of a 1280x720 screen (pixels 440..840 x 210..510) holding six
// 360x100 buttons stacked 110 apart from its top: 650 units of rows, 350 more than it shows.
std::string Scene() {
    std::string items;
    for (int i = 1; i <= 6; ++i)
        items += std::string(i > 1 ? "," : "") + R"({ "name": "Item)" + std::to_string(i) + R"(", "position": [0, )" +
                 std::to_string(100 - (i - 1) * 110) +
                 R"(, 0], "components": [ { "type": "UIRect", "size": [360, 100] },
          { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "Clicks", "component": "Probe",
            "call": "Ping" } ] } ] })";
    return R"({ "scene": "Scroll", "objects": [
      { "name": "Clicks", "components": [ { "type": "Probe" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "View", "components": [ { "type": "UIRect", "size": [400, 300] }, { "type": "Image" },
            { "type": "ClipRect" }, { "type": "ScrollView" } ], "children": [ )" +
           items + " ] } ] } ] }";
}

class ScrollViewTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        LoadScene(Scene());
        view = Find("Canvas/View")->Find<ScrollView>();
        Step();
    }
    // Presses at `from`, moves `by` pixels over `frames` frames, holds still until the speed is
    // gone (unless `flick`), and lets go.
    void Drag(Vector2 from, Vector2 by, int frames = 10, bool flick = false) {
        Input::PointerDown(from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            Input::PointerMove(from + by * (static_cast<float>(i) / frames));
            Step();
        }
        if (!flick) Step(30);
        Input::PointerUp(from + by);
        Step(2);
    }
    int Clicks() { return Find("Clicks")->Find<Probe>()->pings; }
    ScreenRect Rect(const std::string& path) { return *UILayout::ScreenRectOf(Find(path)); }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, ADragThatBeganOnAButtonMovesTheRowsAndTheButtonClicksNothing) {
    Drag({640, 260}, {0, 0});
    EXPECT_EQ(Clicks(), 1) << "a tap still clicks";

    Drag({640, 260}, {0, -200});
    EXPECT_EQ(Clicks(), 1) << "the drag took the press from the button";
    EXPECT_FLOAT_EQ(view->Offset().y, 200);
    EXPECT_FLOAT_EQ(Find("Canvas/View/Item1")->transform()->localPosition().y, 300);
    EXPECT_FLOAT_EQ(Find("Canvas/View/Item6")->transform()->localPosition().y, -250);
    EXPECT_FLOAT_EQ(view->Offset().x, 0) << "a vertical view never moves sideways";

    // Sideways, which this view does not scroll: the press stays the button's, let go off it.
    Drag({640, 260}, {250, 8});
    EXPECT_EQ(Clicks(), 1) << "slid off the button: no click";
    EXPECT_FLOAT_EQ(view->Offset().y, 200);
}

TEST_F(ScrollViewTest, TheRowsStopAtBothEnds) {
    Drag({640, 300}, {0, -1000});
    EXPECT_FLOAT_EQ(view->Offset().y, 350);
    EXPECT_FLOAT_EQ(Rect("Canvas/View/Item6").y + 100, Rect("Canvas/View").y + 300) << "last row at the bottom edge";
    Drag({640, 300}, {0, 1000});
    EXPECT_NEAR(view->Offset().y, 0, 1e-3);
    EXPECT_FLOAT_EQ(Rect("Canvas/View/Item1").y, Rect("Canvas/View").y) << "first row at the top edge";
    Drag({640, 300}, {0, 300});
    EXPECT_NEAR(view->Offset().y, 0, 1e-3) << "nothing above the first row";
}

TEST_F(ScrollViewTest, AFlickGlidesOnSlowsDownAndStops) {
    Drag({640, 400}, {0, -60}, 3, true);
    const float atRelease = view->Offset().y;
    Step(10);
    const float gliding = view->Offset().y;
    EXPECT_GT(gliding, atRelease);
    RunFor(5);
    const float stopped = view->Offset().y;
    EXPECT_GT(stopped, gliding);
    EXPECT_LE(stopped, 350);
    Step(10);
    EXPECT_EQ(view->Offset().y, stopped);

    view->inertia = false;
    Drag({640, 400}, {0, 60}, 3, true);
    const float without = view->Offset().y;
    Step(10);
    EXPECT_EQ(view->Offset().y, without) << "no glide without inertia";
}

TEST_F(ScrollViewTest, TheWheelScrollsOnlyWhileThePointerIsOverTheView) {
    Input::PointerMove({100, 100});
    Input::Wheel({0, -2});
    Step(2);
    EXPECT_EQ(view->Offset().y, 0);
    Input::PointerMove({640, 360});
    Input::Wheel({0, -2});
    Step(2);
    EXPECT_FLOAT_EQ(view->Offset().y, 120) << "two notches towards the user show what is below";
    Input::Wheel({0, 10});
    Step(2);
    EXPECT_NEAR(view->Offset().y, 0, 1e-3);
}

TEST_F(ScrollViewTest, RowsThatFitTheViewStayPut) {
    for (int i = 3; i <= 6; ++i) Find("Canvas/View/Item" + std::to_string(i))->SetActive(false);
    Drag({640, 260}, {0, -200});
    Input::PointerMove({640, 360});
    Input::Wheel({0, -3});
    Step(2);
    EXPECT_EQ(view->Offset().y, 0);
    EXPECT_EQ(Clicks(), 0);
}

}  // namespace
}  // namespace bm::test
