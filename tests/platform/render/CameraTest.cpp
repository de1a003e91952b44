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
    Camera* CameraAt(const std::string& path) { return Find(path)->Find<Camera>(); }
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
    Find("Truck")->transform()->SetEuler({20, 180, 15});
    Step();
    ExpectNear(cam->position(), {10, 3, 6});
}

TEST_F(CameraTest, SmoothedFollowingClosesTheSameShareOfTheGapEachSecond) {
    LoadScene(Chase("2"));
    Find("Cam")->Find<Camera>()->SnapToFollow();
    Transform* cam = Find("Cam")->transform();
    ExpectNear(cam->position(), {4, 3, 0});
    Find("Truck")->transform()->SetPosition({20, 0, 0});  // the goal jumps 10 m along x
    RunFor(0.5);
    // After 0.5 s at rate 2 the gap shrinks by exp(-1), whatever the frame length.
    EXPECT_NEAR(cam->position().x, 14 - 10 * std::exp(-1.0f), 0.05f);
    Engine::ResetWorld();
    LoadScene(Chase("2"));
    Find("Cam")->Find<Camera>()->SnapToFollow();
    Find("Truck")->transform()->SetPosition({20, 0, 0});
    RunFor(0.5, 1.0f / 20);
    EXPECT_NEAR(Find("Cam")->transform()->position().x, 14 - 10 * std::exp(-1.0f), 0.05f);
}

TEST_F(CameraTest, ACameraSwitchedOnStartsInPlaceThenCatchesUpSmoothly) {
    // A level's camera starts wherever the scene put it (the origin here); its first frame puts
    // it behind the truck at once instead of swooping in.
    LoadScene(Chase("2"));
    Step();
    Transform* cam = Find("Cam")->transform();
    ExpectNear(cam->position(), {4, 3, 0});
    Find("Truck")->transform()->SetPosition({20, 0, 0});
    Step();
    EXPECT_LT(cam->position().x, 5.0f) << "after that it catches up gradually";
    // Switched off and on again (the next level), it starts in place once more.
    Find("Cam")->SetActive(false);
    Find("Cam")->SetActive(true);
    Step();
    ExpectNear(cam->position(), {14, 3, 0});
}

constexpr const char* kAim = R"({ "scene": "C", "objects": [
    { "name": "Truck", "position": [0, 0, 0] },
    { "name": "Cam", "components": [ { "type": "Camera", "follow": "Truck", "followOffset": [0, 3, -6],
                                       "followLookOffset": [0, 1, 0], "followSmoothing": 0,
                                       "followLookSmoothing": 2 } ] } ] })";

TEST_F(CameraTest, TheAimClosesTheSameShareOfTheGapEachSecondAndStandsStillWhilePaused) {
    for (float dt : {1.0f / 60, 1.0f / 20}) {
        SCOPED_TRACE(dt);
        Engine::ResetWorld();
        LoadScene(kAim);
        Step(1, dt);
        Camera* cam = CameraAt("Cam");
        ExpectNear(cam->LookPoint(), {0, 1, 0});
        Find("Truck")->transform()->SetPosition({10, 0, 0});  // the truck jumps 10 m to the side
        RunFor(0.5, dt);
        // The place snaps (smoothing 0); the aim follows at rate 2, a share exp(-1) of the gap left.
        ExpectNear(cam->transform()->position(), {10, 3, -6});
        EXPECT_NEAR(cam->LookPoint().x, 10 - 10 * std::exp(-1.0f), 0.05f);
        ExpectNear(cam->transform()->forward(), (cam->LookPoint() - cam->transform()->position()).Normalized());

        // Paused: the truck moves (a replay puts it back), the camera keeps its place and its view.
        Time::timeScale = 0;
        const Vector3 look = cam->LookPoint();
        const Quaternion rot = cam->transform()->rotation();
        cam->followSmoothing = 3;
        Find("Truck")->transform()->SetPosition({30, 0, 5});
        Step(10, dt);
        ExpectNear(cam->LookPoint(), look, 1e-6f);
        ExpectNear(cam->transform()->position(), {10, 3, -6}, 1e-6f);
        EXPECT_NEAR(std::fabs(Quaternion::Dot(cam->transform()->rotation(), rot)), 1.0f, 1e-6f);
        Time::timeScale = 1;
    }
}

constexpr const char* kFraming = R"({ "scene": "C", "objects": [
    { "name": "Hook", "position": [0, 8, 0] },
    { "name": "Load", "position": [%s] },
    { "name": "Cam", "components": [ { "type": "Camera", "follow": "Hook", "followFrame": "Load",
                                       "followOffset": [0, 6, -9], "followLookOffset": [0, 0, 0],
                                       "followSmoothing": 3, "followLookSmoothing": 3 } ] } ] })";

TEST_F(CameraTest, FramingAHookAndItsLoadKeepsBothInViewOnEveryScreenShape) {
    // Loads far to the side, ahead, behind and right under the hook.
    for (const char* load : {"25, 0, 0", "0, 0, 30", "-12, 0, -14", "0, 0.5, 0"}) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}, std::pair{1170, 2532}}) {
            SCOPED_TRACE(std::string(load) + " on " + std::to_string(w) + "x" + std::to_string(h));
            Screen::SetSize(w, h);
            Engine::ResetWorld();
            char buf[1024];
            std::snprintf(buf, sizeof buf, kFraming, load);
            LoadScene(buf);
            RunFor(4);  // long enough to settle
            Camera* cam = CameraAt("Cam");
            for (const char* path : {"Hook", "Load"}) {
                Vector3 s = cam->WorldToScreenPoint(Find(path)->transform()->position());
                EXPECT_GT(s.z, 0) << path << " in front";
                EXPECT_GE(s.x, 0) << path;
                EXPECT_LE(s.x, w) << path;
                EXPECT_GE(s.y, 0) << path;
                EXPECT_LE(s.y, h) << path;
            }
            // Never closer than the plain offset: a load under the hook leaves the usual view.
            const float plain = Vector3{0, 6, -9}.Magnitude();
            EXPECT_GE((cam->transform()->position() - Find("Hook")->transform()->position()).Magnitude(),
                      plain * 0.99f);
        }
    }
    // A load that goes away (switched off) leaves the hook alone at the plain offset.
    Find("Load")->SetActive(false);
    CameraAt("Cam")->SnapToFollow();
    ExpectNear(Find("Cam")->transform()->position(), {0, 14, -9});
}

}  // namespace
}  // namespace bm::test
