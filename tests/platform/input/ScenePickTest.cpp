// Presses on scene objects through the main camera's ray and the colliders, and dragging them.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/input/DragControl.h"
#include "platform/input/Input.h"
#include "platform/input/ScenePick.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEvents.h"

namespace bm::test {
namespace {

// The camera stands 10 m up and looks straight down on two crates 4 m apart on the ground; a
// taller post stands beside them. A HUD image covers the upper left of the screen.
constexpr const char* kScene = R"({ "scene": "S", "objects": [
  { "name": "Camera", "position": [0, 10, 0], "euler": [90, 0, 0],
    "components": [ { "type": "Camera", "main": true, "fieldOfView": 60 } ] },
  { "name": "Left", "position": [-2, 0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [1, 1, 1] }, { "type": "PointerEvents" }, { "type": "DragControl" } ] },
  { "name": "Right", "position": [2, 0.5, 0], "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ],
    "children": [ { "name": "Lid", "position": [0, 0.6, 0], "components": [ { "type": "BoxCollider", "size": [1, 0.2, 1] } ] } ] },
  { "name": "Post", "position": [0, 3, 3], "components": [ { "type": "BoxCollider", "size": [0.5, 6, 0.5] },
      { "type": "PointerEvents" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Hud", "components": [ { "type": "UIRect", "size": [640, 360], "anchor": [0, 1] }, { "type": "Image" } ] } ] } ] })";

class ScenePickTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kScene);
        Step();
    }
    // Screen pixel above a ground point, from the camera itself.
    Vector2 PixelOf(Vector3 world) {
        auto* cam = Find("Camera")->Find<Camera>();
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    std::string PickedName(Vector2 p) {
        auto hit = ScenePick::Pick(p);
        return hit ? hit->object->name : "";
    }
};

TEST_F(ScenePickTest, TheCameraRayFindsTheClosestColliderUnderThePointer) {
    EXPECT_EQ(PickedName(PixelOf({-2, 0, 0})), "Left");
    EXPECT_EQ(PickedName(PixelOf({2, 0, 0})), "Lid") << "the lid lies on top of the crate";
    EXPECT_EQ(PickedName(PixelOf({0, 0, 3})), "Post");
    EXPECT_EQ(PickedName(PixelOf({0, 0, -2})), "");
    auto hit = ScenePick::Pick(PixelOf({-2, 0, 0}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1, 1e-3);
    auto ray = ScenePick::ScreenRay(PixelOf({-2, 0, 0}));
    ASSERT_TRUE(ray);
    EXPECT_NEAR(hit->distance, (hit->point - ray->origin).Magnitude(), 1e-3);
    EXPECT_FALSE(ScenePick::Pick(PixelOf({-2, 0, 0}), 5)) << "beyond the distance limit";
}

TEST_F(ScenePickTest, PressesGoToTheNearestHandlerAboveTheHitAndNeverThroughTheUI) {
    int postDowns = 0;
    Find("Post")->Find<PointerEvents>()->onDown.Listen([&] { ++postDowns; });
    Input::PointerDown(PixelOf({0, 0, 3}));
    Step();
    EXPECT_EQ(postDowns, 1);
    EXPECT_EQ(Input::PressedObject(), Find("Post"));
    Input::PointerUp(PixelOf({0, 0, 3}));
    Step();

    // The lid has no handler and neither has its crate: nobody is pressed.
    Input::PointerDown(PixelOf({2, 0, 0}));
    Step();
    EXPECT_EQ(Input::PressedObject(), nullptr);
    Input::PointerUp({0, 0});
    Step();

    // Move the post under the HUD: the HUD takes the press.
    Find("Post")->transform()->SetPosition({-5, 3, 2});
    Vector2 p = PixelOf({-5, 6, 2});
    ASSERT_LT(p.x, 640);
    ASSERT_LT(p.y, 360);
    Input::PointerDown(p);
    Step();
    EXPECT_EQ(postDowns, 1);
}

TEST_F(ScenePickTest, ADraggedCrateSlidesOverTheGroundUnderTheFinger) {
    GameObject* left = Find("Left");
    auto grab = ScenePick::Pick(PixelOf({-2, 0, 0}));
    ASSERT_TRUE(grab);
    Input::PointerDown(PixelOf({-2, 0, 0}));
    Step();
    ASSERT_TRUE(left->Find<DragControl>()->IsDragging());
    // The press hit the crate's top at 1 m: it slides on that plane keeping the grabbed point
    // under the finger.
    Input::PointerMove(PixelOf({1, 1, -3}));
    Step();
    Vector3 want = Vector3{1, 1, -3} + (Vector3{-2, 0.5f, 0} - grab->point);
    Vector3 p = left->transform()->position();
    EXPECT_NEAR(p.x, want.x, 1e-3);
    EXPECT_NEAR(p.y, 0.5f, 1e-4);
    EXPECT_NEAR(p.z, want.z, 1e-3);
    Input::PointerUp(PixelOf({1, 1, -3}));
    Step();
    EXPECT_EQ(PickedName(PixelOf({1, 0, -3})), "Left") << "the collider moved with it";
}

}  // namespace
}  // namespace bm::test
