// Camera rays and projection, the main camera, and the follow mode.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"

namespace bm::test {
namespace {

class CameraTest : public HeadlessTest {
protected:
    void TearDown() override {
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
    Camera* CameraAt(const std::string& path) { return Find(path)->GetComponent<Camera>(); }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, ScreenRaysGoThroughThePointsThatProjectThere) {
    LoadScene(R"({ "scene": "C", "objects": [
        { "name": "Cam", "position": [2, 5, -10], "euler": [20, 30, 0],
          "components": [ { "type": "Camera", "fieldOfView": 50 } ] } ] })");
    Camera* cam = CameraAt("Cam");
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
        Screen::SetSize(w, h);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The middle of the screen looks straight ahead.
        Ray mid = cam->ScreenPointToRay({w / 2.0f, h / 2.0f});
        ExpectNear(mid.direction, cam->transform()->forward());
        ExpectNear(mid.origin, cam->transform()->position() + cam->transform()->forward() * cam->near);
        // Any pixel's ray, followed to some depth, projects back onto that pixel.
        for (Vector2 px : {Vector2{0, 0}, Vector2{float(w), float(h)}, Vector2{100, h - 50.0f}, Vector2{w - 1.0f, 3}}) {
            Ray r = cam->ScreenPointToRay(px);
            EXPECT_NEAR(r.direction.Magnitude(), 1.0f, 1e-5f);
            Vector3 s = cam->WorldToScreenPoint(r.GetPoint(37.0f));
            EXPECT_NEAR(s.x, px.x, 0.05f);
            EXPECT_NEAR(s.y, px.y, 0.05f);
        }
        // The top edge of the screen is half the field of view above the view axis.
        Ray top = cam->ScreenPointToRay({w / 2.0f, 0});
        EXPECT_NEAR(Vector3::Angle(top.direction, mid.direction), 25.0f, 0.01f);
        EXPECT_GT(Vector3::Dot(top.direction, cam->transform()->up()), 0) << "pixel y grows downwards";
    }
}

TEST_F(CameraTest, WorldToScreenPointPutsThingsToTheRightOnTheRight) {
    LoadScene(R"({ "scene": "C", "objects": [ { "name": "Cam", "components": [ { "type": "Camera" } ] } ] })");
    Camera* cam = CameraAt("Cam");
    Vector3 right = cam->WorldToScreenPoint({1, 0, 5});
    Vector3 up = cam->WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(right.y, 360, 1e-3);
    EXPECT_LT(up.y, 360);
    EXPECT_NEAR(right.z, 5, 1e-5);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, TheMainCameraIsTheFirstMarkedOneElseTheFirstEnabled) {
    LoadScene(R"({ "scene": "C", "objects": [
        { "name": "A", "components": [ { "type": "Camera" } ] },
        { "name": "B", "components": [ { "type": "Camera", "main": true } ] } ] })");
    EXPECT_EQ(Camera::Main(), CameraAt("B"));
    Find("B")->SetActive(false);
    EXPECT_EQ(Camera::Main(), CameraAt("A"));
    CameraAt("A")->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

constexpr const char* kChase = R"({ "scene": "C", "objects": [
    { "name": "Truck", "position": [10, 0, 0], "euler": [0, 90, 0] },
    { "name": "Cam", "components": [ { "type": "Camera", "follow": "Truck", "followOffset": [0, 3, -6],
                                       "followLookOffset": [0, 1, 0], "followSmoothing": %s } ] } ] })";

std::string Chase(const char* smoothing) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kChase, smoothing);
    return buf;
}

TEST_F(CameraTest, FollowingSitsBehindTheVehicleByItsHeadingAndLooksAtIt) {
    LoadScene(Chase("0"));
    Step();
    Transform* cam = Find("Cam")->transform();
    // The truck faces +x, so "behind" is -x.
    ExpectNear(cam->position(), {4, 3, 0});
    ExpectNear(cam->forward(), (Vector3{10, 1, 0} - Vector3{4, 3, 0}).Normalized());
    // A pitched or rolled vehicle does not tip the camera's offset.
    Find("Truck")->transform()->SetEulerAngles({20, 180, 15});
    Step();
    ExpectNear(cam->position(), {10, 3, 6});
}

TEST_F(CameraTest, SmoothedFollowingClosesTheSameShareOfTheGapEachSecond) {
    LoadScene(Chase("2"));
    Find("Cam")->GetComponent<Camera>()->SnapToFollow();
    Transform* cam = Find("Cam")->transform();
    ExpectNear(cam->position(), {4, 3, 0});
    Find("Truck")->transform()->SetPosition({20, 0, 0});  // the goal jumps 10 m along x
    RunFor(0.5);
    // After 0.5 s at rate 2 the gap shrinks by exp(-1), whatever the frame length.
    EXPECT_NEAR(cam->position().x, 14 - 10 * std::exp(-1.0f), 0.05f);
    Engine::ResetWorld();
    LoadScene(Chase("2"));
    Find("Cam")->GetComponent<Camera>()->SnapToFollow();
    Find("Truck")->transform()->SetPosition({20, 0, 0});
    RunFor(0.5, 1.0f / 20);
    EXPECT_NEAR(Find("Cam")->transform()->position().x, 14 - 10 * std::exp(-1.0f), 0.05f);
}

}  // namespace
}  // namespace bm::test
