// A fixed camera keeps its width on an upright screen: its vertical angle grows as the screen narrows.
#include <cmath>

#include "../support/HeadlessTest.h"
#include "machines/WideView.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"

namespace bm::test {
namespace {

// Loads one camera with a vertical angle of 60 degrees and a layout aspect of 1.0, then resizes
// the screen and reads the angle back one frame after each size. The screen size is shared state,
// so the fixture sets 1280x720 again before the base teardown runs.
const char* kViewScene = R"({ "scene": "View", "objects": [
  { "name": "Cam", "components": [ { "type": "Camera", "main": true, "fieldOfView": 60 },
                                   { "type": "WideView", "aspect": 1.0 } ] } ] })";

class WideViewTest : public HeadlessTest {
protected:
    void TearDown() override {
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
};

TEST_F(WideViewTest, TheVerticalAngleWidensOnlyOnScreensNarrowerThanTheLayout) {
    // At 720x1280 the aspect is 0.5625: tan 30 / 0.5625 is about 1.026, which gives a half angle
    // of about 45.7 degrees.
    const float upright = 2 * std::atan(std::tan(30 * 3.14159265f / 180) / (720.0f / 1280)) * 180 / 3.14159265f;
    // The first size returns at the end to check that the angle goes back to 60 after it was
    // widened.
    struct Case {
        int width, height;
        float fov;
    } cases[] = {{1280, 720, 60}, {1000, 1000, 60}, {720, 1280, upright}, {1280, 720, 60}};
    LoadScene(kViewScene);
    Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        Step(1);
        EXPECT_NEAR(Find("Cam")->Find<Camera>()->fieldOfView, c.fov, 0.01f);
    }
    EXPECT_NEAR(upright, 91.5f, 0.1f) << "an upright phone shows the width of a square screen";
}

}  // namespace
}  // namespace bm::test
