// The vehicle's three steering inputs and the panel that shows the selected one.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/SteeringModePanel.h"
#include "platform/input/SteeringWheel.h"

namespace bm::test {
namespace {

// The wheel is a 200x200 element centred at pixel (640, 360); the arrow buttons sit at the
// lower corners.
constexpr const char* kScene = R"({ "scene": "UI", "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" },
      { "type": "SteeringModePanel", "wheel": "Canvas/Wheel", "arrows": "Canvas/Arrows", "tilt": "Canvas/TiltHint",
        "noTiltSensor": "Canvas/NoTiltSensor" },
      { "type": "TiltSource", "sensitivity": 2 } ], "children": [
    { "name": "Wheel", "components": [ { "type": "UIRect", "size": [200, 200] }, { "type": "Image" },
        { "type": "SteeringWheel", "maxAngle": 180, "returnSpeed": 360 } ] },
    { "name": "Arrows", "children": [
      { "name": "Left", "position": [-500, -250, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
          { "type": "Image" }, { "type": "ScreenAxisButton", "axisName": "Horizontal", "axisValue": -1 } ] },
      { "name": "Right", "position": [500, -250, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
          { "type": "Image" }, { "type": "ScreenAxisButton", "axisName": "Horizontal", "axisValue": 1 } ] } ] },
    { "name": "TiltHint", "active": false },
    { "name": "NoTiltSensor", "active": false } ] } ] })";

// Each test starts from a freshly loaded scene that has already run one frame. The checks on
// hidden panels depend on Find also returning inactive objects.
class SteeringWheelTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The base set-up has to run before the scene is loaded, and the wheel can be looked up
        // only once the scene has created it.
        LoadScene(kScene);
        Step();
        wheel = Find("Canvas/Wheel")->Find<SteeringWheel>();
    }
    void TearDown() override {
        // The sensor flag is set through a static call and is not part of the fixture, so it is
        // switched off here, before the base teardown, for the tests that turn it on.
        Input::SetTiltSensor(false);
        HeadlessTest::TearDown();
    }
    // Borrowed from the loaded scene and looked up anew for each test; the fixture never deletes
    // it.
    SteeringWheel* wheel = nullptr;
};

TEST_F(SteeringWheelTest, TurningTheWheelSteersInProportionAndItSpringsBackInRealTime) {
    // The rest of the test drags the wheel, so it stops here unless the scene comes up in wheel
    // mode.
    ASSERT_EQ(Input::GetSteeringMode(), SteeringMode::Wheel);
    EXPECT_FALSE(Find("Canvas/Arrows")->active()) << "the wheel mode hides the arrow buttons";
    Input::PointerDown({640, 280});  // the top of the wheel
    Step();
    Input::PointerMove({720, 360});  // a quarter turn clockwise
    Step();
    EXPECT_NEAR(wheel->Angle(), 90, 1e-3);
    // The axis is the angle over maxAngle: 90 / 180 = 0.5. The drawn z angle runs the other way,
    // so 90 degrees clockwise is -90, which reads back as 270.
    EXPECT_NEAR(Input::AxisValue("Horizontal"), 0.5f, 1e-5);
    EXPECT_NEAR(Find("Canvas/Wheel")->transform()->localEuler().z, 270, 1e-3) << "drawn turned clockwise";
    // The drag goes round by the bottom in quarter turns with a Step after each. A single jump
    // from the right side to the left would be a half turn, which has no direction of its own.
    Input::PointerMove({640, 440});
    Step();
    Input::PointerMove({560, 360});  // three quarters round: held at the full lock
    Step();
    EXPECT_NEAR(wheel->Angle(), 180, 1e-3);
    EXPECT_EQ(Input::AxisValue("Horizontal"), 1.0f);

    Time::timeScale = 0;  // a paused game still lets the wheel return
    Input::PointerUp({560, 360});
    // At 360 degrees a second, 0.25 s takes off 90 of the 180 degrees. The remaining 90 need
    // another 0.25 s, so the 0.5 s run below has time to spare, and the exact zero after it shows
    // that the wheel stops at the centre instead of swinging past.
    RunFor(0.25);  // 360 degrees a second, from the release frame on
    EXPECT_NEAR(wheel->Angle(), 90, 0.5);
    RunFor(0.5);
    EXPECT_EQ(wheel->Angle(), 0.0f);
    EXPECT_EQ(Input::AxisValue("Horizontal"), 0.0f);
}

TEST_F(SteeringWheelTest, OnlyTheSelectedModeFeedsHorizontal) {
    Input::SetTiltSensor(true);
    Input::SetTilt({0.25f, 0, 0});
    EXPECT_EQ(Input::AxisValue("Horizontal"), 0.0f) << "tilt is ignored in wheel mode";

    // Setting the mode on Input reaches the panel with the next Step, while the panel's own Select
    // calls further down show their effect at once.
    Input::SetSteeringMode(SteeringMode::Arrows);
    Step();
    EXPECT_TRUE(Find("Canvas/Arrows")->active());
    EXPECT_FALSE(Find("Canvas/Wheel")->active());
    // The button lies at (-500, -250) from the centre with y up, so in pixels it is at 640 - 500 =
    // 140 and 360 + 250 = 610.
    Input::PointerDown({140, 610});  // the left arrow
    Step();
    EXPECT_EQ(Input::AxisValue("Horizontal"), -1.0f);
    Input::PointerUp({140, 610});
    Step();
    EXPECT_EQ(Input::AxisValue("Horizontal"), 0.0f);

    Find("Canvas")->Find<SteeringModePanel>()->SelectTilt();
    EXPECT_FALSE(Find("Canvas/Arrows")->active());
    EXPECT_TRUE(Find("Canvas/TiltHint")->active());
    EXPECT_FALSE(Find("Canvas/NoTiltSensor")->active());
    // Tilt times sensitivity: 0.25 * 2 = 0.5. The next tilt gives -0.9 * 2 = -1.8, which is held
    // at -1. No Step comes between SetTilt and that read, so the axis has to follow the tilt
    // without waiting for a frame.
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.5f);
    Input::SetTilt({-0.9f, 0, 0});
    EXPECT_EQ(Input::AxisValue("Horizontal"), -1.0f);
    Input::SetTilt({0.01f, 0, 0});
    Input::KeyDown("d");
    Step();
    EXPECT_EQ(Input::AxisValue("Horizontal"), 1.0f) << "inside the dead zone the keyboard still steers";
}

TEST_F(SteeringWheelTest, TiltWithoutASensorShowsANoticeAndTheArrowsAndKeysStillSteer) {
    const char* notice = "No tilt sensor on this device: using the buttons";
    Find("Canvas")->Find<SteeringModePanel>()->SelectTilt();
    EXPECT_TRUE(Find("Canvas/NoTiltSensor")->active());
    EXPECT_TRUE(Find("Canvas/Arrows")->active());
    EXPECT_FALSE(Find("Canvas/TiltHint")->active());
    EXPECT_FALSE(Find("Canvas/Wheel")->active());
    EXPECT_TRUE(Log::Contains(notice));
    Input::PointerDown({1140, 610});  // the right arrow
    Step();
    EXPECT_EQ(Input::AxisValue("Horizontal"), 1.0f);
    Input::PointerUp({1140, 610});
    // The button is released and the key pressed before the same Step, so the axis must swing from
    // 1 to -1 within one frame with nothing left over from the button.
    Input::KeyDown("a");
    Step();
    EXPECT_EQ(Input::AxisValue("Horizontal"), -1.0f);
    Input::KeyUp("a");
    Step();

    // A pad with an accelerometer plugged in: the tilt mode is what it says; unplugged, back to the buttons.
    Input::SetTiltSensor(true);
    // Nothing is selected again here: the tilt mode stays chosen during the fallback, and the
    // panel notices the sensor coming or going on the next Step.
    Step();
    EXPECT_TRUE(Find("Canvas/TiltHint")->active());
    EXPECT_FALSE(Find("Canvas/Arrows")->active());
    EXPECT_FALSE(Find("Canvas/NoTiltSensor")->active());
    Input::SetTiltSensor(false);
    Step();
    EXPECT_TRUE(Find("Canvas/NoTiltSensor")->active());
    EXPECT_TRUE(Find("Canvas/Arrows")->active());

    Find("Canvas")->Find<SteeringModePanel>()->SelectWheel();
    EXPECT_FALSE(Find("Canvas/NoTiltSensor")->active());
    EXPECT_FALSE(Find("Canvas/Arrows")->active());
}

}  // namespace
}  // namespace bm::test
