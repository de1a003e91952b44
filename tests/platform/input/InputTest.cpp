// Keys, the pointer, named axes and the routing of presses between the UI and the scene.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/input/Input.h"
#include "platform/input/ScenePick.h"
#include "platform/ui/PointerEvents.h"

namespace bm::test {
namespace {

// Checks how fed keys, pointers, gamepad values and runner-held axes turn into the state a game
// polls, and who receives a press. Key and pointer events wait in a queue that the tests drain
// with Step, at most one change per key or finger a frame, while gamepad and held-axis values can
// be read back without a Step. The last two tests load a scene, replace picking with a fixed
// camera ray and a caster that hits one object, and count handler calls to see whether the UI, the
// scene or a modal layer took the press.
class InputTest : public HeadlessTest {
protected:
    // ScenePick's hooks are static and outlive a test, and the casters hold a raw pointer into the
    // loaded scene, so both are cleared before the base class tears down.
    void TearDown() override {
        ScenePick::SetCaster(nullptr);
        ScenePick::SetScreenRay(nullptr);
        HeadlessTest::TearDown();
    }
};

TEST_F(InputTest, KeysChangeAtMostOncePerFrameSoAQuickTapIsSeen) {
    // Down and up are queued within one frame. The first Step applies only the down and the second
    // the up, so a tap shorter than a frame still reads as pressed once. Key names match in any
    // letter case.
    Input::KeyDown("Space");
    Input::KeyUp("space");
    EXPECT_FALSE(Input::KeyHeld("space")) << "fed input waits for the next frame";
    Step();
    EXPECT_TRUE(Input::KeyHeld("space"));
    EXPECT_TRUE(Input::KeyPressed("SPACE"));
    EXPECT_FALSE(Input::GetKeyUp("space"));
    Step();
    EXPECT_FALSE(Input::KeyHeld("space"));
    EXPECT_FALSE(Input::KeyPressed("space"));
    EXPECT_TRUE(Input::GetKeyUp("space"));
    Step();
    EXPECT_FALSE(Input::GetKeyUp("space"));
    // A repeated key-down (auto repeat) is no new press.
    Input::KeyDown("a");
    Step();
    Input::KeyDown("a");
    Step();
    EXPECT_TRUE(Input::KeyHeld("a"));
    EXPECT_FALSE(Input::KeyPressed("a"));
}

TEST_F(InputTest, PointerStateFollowsTheFirstFingerFrameByFrame) {
    // Finger 0 queues down, move and up before a single Step. The frame takes the down and the
    // move, giving (30, 40), and holds the up back for the next one. Finger 1's press, queued
    // behind that held-back release, still lands in the first frame, so two fingers count as down.
    Input::PointerDown({10, 20});
    Input::PointerMove({30, 40});
    Input::PointerUp({50, 60});
    Input::PointerDown({70, 80}, 1);
    Step();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{30, 40})) << "the move before the release still counts";
    EXPECT_EQ(Input::FingerCount(), 2);
    EXPECT_EQ(Input::FingerPosition(1), (Vector2{70, 80}));
    Step();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{50, 60}));
    EXPECT_EQ(Input::FingerCount(), 1);
    // Finger 1 was never lifted, so it is the one this has to let go.
    Input::ReleaseAll();
    Step();
    EXPECT_EQ(Input::FingerCount(), 0);
}

TEST_F(InputTest, KeyboardAndGamepadBindingsCoverEveryNamedAxis) {
    // Several axes share a key pair, and the direction can differ: "f" drives BigPart to +1 but
    // ExcvatorArm to -1.
    struct Case {
        const char* axis;
        const char* negKey;
        const char* posKey;
    } cases[] = {
        {"Horizontal", "a", "d"},   {"Horizontal", "left", "right"}, {"Vertical", "s", "w"},
        {"Vertical", "down", "up"}, {"StateRotatPart", "q", "e"},    {"ExcvatorBody", "q", "e"},
        {"BigPart", "r", "f"},      {"ExcvatorArm", "f", "r"},       {"InnerPart", "g", "t"},
        {"StateScroll", "g", "t"},  {"ExcvatorForeArm", "g", "t"},   {"Rope", "h", "y"},
        {"ExcvatorHand", "h", "y"},
    };
    // Each row passes through +1, 0, -1 and back to 0. Both keys end up released, because the next
    // row may use the same pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + c.negKey + "/" + c.posKey);
        Input::KeyDown(c.posKey);
        Step();
        EXPECT_EQ(Input::AxisValue(c.axis), 1.0f);
        Input::KeyDown(c.negKey);
        Step();
        EXPECT_EQ(Input::AxisValue(c.axis), 0.0f) << "both keys cancel";
        Input::KeyUp(c.posKey);
        Step();
        EXPECT_EQ(Input::AxisValue(c.axis), -1.0f);
        Input::KeyUp(c.negKey);
        Step();
        EXPECT_EQ(Input::AxisValue(c.axis), 0.0f);
    }
    EXPECT_EQ(Input::AxisValue("NoSuchAxis"), 0.0f);
}

TEST_F(InputTest, GamepadSticksSteerSmoothlyButMachineAxesOnlyAtFullDeflection) {
    Input::GamepadAxis("leftx", 0.3f);
    // Stick y is negative when pushed up, so Vertical flips the sign: -0.8 reads as 0.8.
    Input::GamepadAxis("lefty", -0.8f);  // pushed up
    Input::GamepadAxis("rightx", 0.3f);
    Input::GamepadAxis("righty", 0.7f);  // pulled down
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.3f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Vertical"), 0.8f);
    // Machine axes do not pass the stick's value through: 0.3 on rightx reads as 0, while 0.7 on
    // righty already reads as a whole 1 or -1.
    EXPECT_EQ(Input::AxisValue("StateRotatPart"), 0.0f);
    EXPECT_EQ(Input::AxisValue("BigPart"), 1.0f) << "the crane's boom goes down";
    EXPECT_EQ(Input::AxisValue("ExcvatorArm"), -1.0f) << "and so does the excavator's";
    Input::GamepadAxis("righttrigger", 1);
    EXPECT_EQ(Input::AxisValue("Rope"), 1.0f);
    Input::GamepadButton("leftshoulder", true);
    EXPECT_EQ(Input::AxisValue("InnerPart"), -1.0f);
    Input::GamepadButton("dpleft", true);
    // Centring the stick takes its 0.3 out of Horizontal, leaving the d-pad's -1 alone.
    Input::GamepadAxis("leftx", 0);
    EXPECT_EQ(Input::AxisValue("Horizontal"), -1.0f);
    Input::ReleaseAll();
    EXPECT_EQ(Input::AxisValue("Rope"), 0.0f);
    EXPECT_EQ(Input::AxisValue("Horizontal"), 0.0f);
}

TEST_F(InputTest, RunnerHeldAxesAreClampedAndGiveWayToKeys) {
    // Held values are clamped to the range -1 to 1, so 3 reads as 1, while -0.5 passes unchanged.
    Input::HoldAxis("BigPart", 3);
    EXPECT_EQ(Input::AxisValue("BigPart"), 1.0f);
    Input::HoldAxis("BigPart", -0.5f);
    EXPECT_EQ(Input::AxisValue("BigPart"), -0.5f);
    // The key replaces the held value instead of adding to it: the sum would be 0.5, not 1. The
    // held -0.5 is kept underneath and returns once the key is up.
    Input::KeyDown("f");
    Step();
    EXPECT_EQ(Input::AxisValue("BigPart"), 1.0f) << "bindings come before the runner's value";
    Input::KeyUp("f");
    Step();
    EXPECT_EQ(Input::AxisValue("BigPart"), -0.5f);
    Input::HoldAxis("BigPart", 0);
    EXPECT_EQ(Input::AxisValue("BigPart"), 0.0f);
}

// A camera looking straight down from 100 m: pixel (640, 360) is above the origin, 10 pixels a metre.
std::optional<Ray> TopDownRay(Vector2 p) {
    Ray r;
    // Pixel y grows downwards, hence the subtraction. Pixel (840, 160) gives a ray from (20, 100,
    // 20).
    r.origin = {(p.x - 640) / 10, 100, (360 - p.y) / 10};
    r.direction = {0, -1, 0};
    return r;
}

TEST_F(InputTest, PressesOnTheUIDoNotReachTheSceneBelow) {
    LoadScene(R"({ "scene": "S", "objects": [
      { "name": "Rock", "components": [ { "type": "PointerEvents" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Hud", "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" } ] } ] } ] })");
    GameObject* rock = Find("Rock");
    // Every ray hits the rock at ground level.
    ScenePick::SetScreenRay(TopDownRay);
    // The ray starts at height 100 and the hit lies at height 0, so the origin's y is also the hit
    // distance.
    ScenePick::SetCaster([rock](const Ray& r, float) -> std::optional<PickHit> {
        return PickHit{rock, {r.origin.x, 0, r.origin.z}, r.origin.y};
    });
    int downs = 0, ups = 0;
    rock->Find<PointerEvents>()->onDown.Listen([&] { ++downs; });
    rock->Find<PointerEvents>()->onUp.Listen([&] { ++ups; });

    Input::PointerDown({640, 360});  // on the HUD image
    Input::PointerUp({640, 360});
    // Two frames are needed, since the release is applied one frame after the press.
    Step(2);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);

    Input::PointerDown({840, 160});  // beside it: the scene object under the pointer gets it
    Step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(Input::PressedObject(), rock);
    // The press decides who gets the release, not what lies under the pointer when it goes up.
    Input::PointerUp({640, 360});  // released over the HUD: the rock still gets its release
    Step();
    EXPECT_EQ(ups, 1);
}

TEST_F(InputTest, WhileAModalLayerIsUpPressesReachOnlyItsOwnElements) {
    // The game's button and a scene object, and a modal layer that draws nothing but one small
    // button of its own in the corner (a full-screen ad a headless run does not draw).
    LoadScene(R"({ "scene": "S", "objects": [
      { "name": "Rock", "components": [ { "type": "PointerEvents" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Next", "components": [ { "type": "UIRect", "size": [200, 100] }, { "type": "Image" },
                                          { "type": "PointerEvents" } ] } ] },
      { "name": "Ad", "components": [ { "type": "Canvas", "drawOrder": 9 } ], "children": [
        { "name": "Close", "position": [500, 300, 0], "components": [ { "type": "UIRect", "size": [100, 60] },
                                                                      { "type": "Image" }, { "type": "PointerEvents" } ] } ] } ] })");
    GameObject* rock = Find("Rock");
    ScenePick::SetScreenRay(TopDownRay);
    ScenePick::SetCaster([rock](const Ray& r, float) -> std::optional<PickHit> {
        return PickHit{rock, {r.origin.x, 0, r.origin.z}, r.origin.y};
    });
    int next = 0, scene = 0, close = 0;
    Find("Canvas/Next")->Find<PointerEvents>()->onDown.Listen([&] { ++next; });
    rock->Find<PointerEvents>()->onDown.Listen([&] { ++scene; });
    Find("Ad/Close")->Find<PointerEvents>()->onDown.Listen([&] { ++close; });
    // From here on, only elements under "Ad" may be pressed. Close sits at canvas (500, 300) with
    // y up, which is pixel (1140, 60), the third tap below.
    Input::SetModalLayer(Find("Ad"));
    const struct {
        const char* what;
        Vector2 at;
        int* counter;
    } taps[] = {
        {"the game's button", {640, 360}, &next},
        {"the scene beside it", {200, 600}, &scene},
        {"the layer's own button", {1140, 60}, &close},
    };
    // Polled pointer state stays false even for the tap on Close, although its onDown handler
    // runs. Each tap is released and stepped before the next, so the presses do not overlap.
    for (const auto& t : taps) {
        Input::PointerDown(t.at);
        Step();
        EXPECT_FALSE(Input::GetPointerDown()) << t.what << ": the game reads no press";
        Input::PointerUp(t.at);
        Step();
    }
    EXPECT_EQ(next, 0);
    EXPECT_EQ(scene, 0);
    EXPECT_EQ(close, 1);
    // The layer gone, the game hears the player again.
    Input::SetModalLayer(nullptr);
    // The same spot as the first tap, which was swallowed, now reaches Next.
    Input::PointerDown({640, 360});
    Step();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(next, 1);
    Input::PointerUp({640, 360});
    Step();
}

}  // namespace
}  // namespace bm::test
