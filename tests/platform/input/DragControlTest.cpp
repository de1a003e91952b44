// Dragging scene objects on a plane under the pointer, and UI elements in canvas units.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/input/DragControl.h"
#include "platform/input/Input.h"
#include "platform/input/ScenePick.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Screen.h"

namespace bm::test {
namespace {

// A camera looking straight down from 100 m: pixel (640, 360) is above the origin, 10 pixels a
// metre, screen right is +x and screen up is +z.
std::optional<Ray> TopDownRay(Vector2 p) {
    Ray r;
    r.origin = {(p.x - 640) / 10, 100, (360 - p.y) / 10};
    r.direction = {0, -1, 0};
    return r;
}

class DragControlTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(R"({ "scene": "S", "objects": [
          { "name": "Brick", "position": [0, 0.5, 0], "components": [ { "type": "DragControl" }, { "type": "PointerEvents" } ] },
          { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Card", "position": [-400, 0, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
                { "type": "Image" }, { "type": "DragControl" } ] } ] } ] })");
        brick = Find("Brick");
        drag = brick->Find<DragControl>();
        ScenePick::SetScreenRay(TopDownRay);
        // The brick is a 1 m cube standing on the ground: a ray within half a metre of it hits its top.
        ScenePick::SetCaster([this](const Ray& r, float) -> std::optional<PickHit> {
            Vector3 c = brick->transform()->position();
            if (std::abs(r.origin.x - c.x) > 0.5f || std::abs(r.origin.z - c.z) > 0.5f) return std::nullopt;
            return PickHit{brick, {r.origin.x, c.y + 0.5f, r.origin.z}, r.origin.y - c.y - 0.5f};
        });
        drag->onBeginDrag.Listen([this] { ++begins; });
        drag->onEndDrag.Listen([this] { ++ends; });
    }
    void TearDown() override {
        ScenePick::SetCaster(nullptr);
        ScenePick::SetScreenRay(nullptr);
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
    Vector3 BrickPos() { return brick->transform()->position(); }
    GameObject* brick = nullptr;
    DragControl* drag = nullptr;
    int begins = 0, ends = 0;
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(DragControlTest, ASceneObjectFollowsThePointerOnTheGroundPlaneKeepingItsGrabOffset) {
    Input::PointerDown({643, 358});  // grabbed 0.3 m right of and 0.2 m beyond its centre
    Step();
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_EQ(begins, 1);
    ExpectNear(BrickPos(), {0, 0.5f, 0});
    Input::PointerMove({743, 458});  // 10 m right, 10 m nearer the bottom of the screen
    Step();
    ExpectNear(BrickPos(), {10, 0.5f, -10});
    Input::PointerMove({0, 0});  // the brick keeps following even where nothing is hit
    Step();
    ExpectNear(BrickPos(), {-64.3f, 0.5f, 35.8f});
    Input::PointerUp({0, 0});
    Step();
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(ends, 1);
    Input::PointerMove({640, 360});
    Step();
    ExpectNear(BrickPos(), {-64.3f, 0.5f, 35.8f});
}

TEST_F(DragControlTest, OtherDragPlanesAndCancellation) {
    drag->planeNormal = {0, 0, 1};  // a wall facing the camera's side: seen edge-on from above
    Input::PointerDown({640, 360});
    Step();
    Input::PointerMove({700, 360});
    Step();
    ExpectNear(BrickPos(), {0, 0.5f, 0});  // the ray runs along the plane: nothing to follow
    Input::PointerUp({700, 360});
    Step();

    drag->planeNormal = {0, 1, 0};
    Input::PointerDown({640, 360});
    Step();
    Input::PointerMove({650, 360});
    Step();
    ExpectNear(BrickPos(), {1, 0.5f, 0});
    drag->Cancel();
    Input::PointerMove({700, 360});
    Step();
    ExpectNear(BrickPos(), {1, 0.5f, 0});
    Input::PointerUp({700, 360});
    Step();
    EXPECT_EQ(ends, 1) << "only the first drag ended with a release";
    EXPECT_EQ(begins, 2);
}

TEST_F(DragControlTest, APressThatMissesTheObjectDragsNothing) {
    Input::PointerDown({900, 100});
    Step();
    Input::PointerMove({640, 360});
    Step();
    EXPECT_FALSE(drag->IsDragging());
    ExpectNear(BrickPos(), {0, 0.5f, 0});
}

TEST_F(DragControlTest, AUIElementFollowsTheFingerInCanvasUnits) {
    Screen::SetSize(1920, 1080);  // 1.5 pixels a canvas unit
    Input::PointerDown({360, 540});
    Step();
    Input::PointerMove({390, 510});
    Step();
    Vector3 p = Find("Canvas/Card")->transform()->localPosition();
    EXPECT_NEAR(p.x, -380, 1e-3);
    EXPECT_NEAR(p.y, 20, 1e-3);
}

}  // namespace
}  // namespace bm::test
