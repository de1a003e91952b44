// On-screen axis buttons: exactly -1 or +1 while held, as the cranes read them every physics step.
#include <gtest/gtest.h>

#include "../../support/Probe.h"
#include "platform/input/Input.h"
#include "platform/input/ScreenAxisButton.h"

namespace bm::test {
namespace {

// Two buttons on "Rope" (haul in at +1 on the right, pay out at -1 on the left), one on "BigPart".
// Pixel centres: Up (840, 360), Down (440, 360), Boom (640, 560).
constexpr const char* kScene = R"({ "scene": "UI", "objects": [
  { "name": "Crane", "components": [ { "type": "Probe" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Up", "position": [200, 0, 0], "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" },
        { "type": "ScreenAxisButton", "axisName": "Rope", "axisValue": 1 } ] },
    { "name": "Down", "position": [-200, 0, 0], "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" },
        { "type": "ScreenAxisButton", "axisName": "Rope", "axisValue": -0.3 } ] },
    { "name": "Boom", "position": [0, -200, 0], "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" },
        { "type": "ScreenAxisButton", "axisName": "BigPart" } ] } ] } ] })";

class ScreenAxisButtonTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        LoadScene(kScene);
        // The crane's view of the axis: what it reads in each fixed step.
        Probe::noteFixedStep = true;
        Probe::react = [this](Probe&, std::string_view hook) {
            if (hook == "FixedStep") readings.push_back(Input::AxisValue("Rope"));
        };
    }
    std::vector<float> readings;
};

TEST_F(ScreenAxisButtonTest, HeldButtonsReadExactlyPlusOrMinusOneInEveryPhysicsStep) {
    Input::PointerDown({840, 360});
    Step(3);
    ASSERT_FALSE(readings.empty());
    for (float r : readings) EXPECT_EQ(r, 1.0f);
    readings.clear();
    EXPECT_EQ(Input::AxisValue("BigPart"), 0.0f);

    // Sliding off the button keeps it held until the finger goes up, as on a phone.
    Input::PointerMove({100, 100});
    Step(2);
    for (float r : readings) EXPECT_EQ(r, 1.0f);
    Input::PointerUp({100, 100});
    Step();
    EXPECT_EQ(Input::AxisValue("Rope"), 0.0f);

    // Only the sign of a button's value counts: -0.3 holds exactly -1.
    readings.clear();
    Input::PointerDown({440, 360});
    Step(3);
    ASSERT_FALSE(readings.empty());
    for (float r : readings) EXPECT_EQ(r, -1.0f);
}

TEST_F(ScreenAxisButtonTest, SeveralFingersHoldSeveralAxesAndTheLatestPressWins) {
    Input::PointerDown({840, 360}, 0);
    Input::PointerDown({640, 560}, 1);
    Step();
    EXPECT_EQ(Input::AxisValue("Rope"), 1.0f);
    EXPECT_EQ(Input::AxisValue("BigPart"), 1.0f);
    Input::PointerDown({440, 360}, 2);
    Step();
    EXPECT_EQ(Input::AxisValue("Rope"), -1.0f) << "the later press on the same axis wins";
    Input::PointerUp({440, 360}, 2);
    Step();
    EXPECT_EQ(Input::AxisValue("Rope"), 1.0f) << "the first button is still held";
    Input::PointerUp({0, 0}, 0);
    Step();
    EXPECT_EQ(Input::AxisValue("Rope"), 0.0f);
    EXPECT_EQ(Input::AxisValue("BigPart"), 1.0f);
}

TEST_F(ScreenAxisButtonTest, AButtonTakesPrecedenceOverKeysAndIsReleasedWhenHidden) {
    Input::KeyDown("h");  // the keyboard pays out
    Input::PointerDown({840, 360});
    Step();
    EXPECT_EQ(Input::AxisValue("Rope"), 1.0f);
    Find("Canvas/Up")->SetActive(false);
    EXPECT_EQ(Input::AxisValue("Rope"), -1.0f) << "a hidden button holds nothing";
    Find("Canvas/Up")->SetActive(true);
    Step();
    EXPECT_FALSE(Find("Canvas/Up")->Find<ScreenAxisButton>()->IsPressed()) << "shown again, it waits for a new press";
}

}  // namespace
}  // namespace bm::test
