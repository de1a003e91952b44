#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SuspensionWheel.h"

namespace bm::test {
namespace {

// A 1.5 t truck on flat ground: a chassis box and four wheels on child objects, each with a
// visible tyre as its first child.
constexpr const char* kTruck = R"({"scene": "Drive", "objects": [
    {"name": "Ground", "components": [{"type": "HeightFieldCollider", "size": [400, 2, 400]}]},
    {"name": "Truck", "position": [0, 0.8, 0], "components": [
        {"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0]},
        {"type": "RigidBody", "mass": 1500},
        {"type": "VehicleController"}],
     "children": [
        {"name": "FL", "position": [-0.9, 0, 1.4], "components": [{"type": "SuspensionWheel", "radius": 0.4}], "children": [{"name": "Tyre"}]},
        {"name": "FR", "position": [0.9, 0, 1.4], "components": [{"type": "SuspensionWheel", "radius": 0.4}], "children": [{"name": "Tyre"}]},
        {"name": "RL", "position": [-0.9, 0, -1.4], "components": [{"type": "SuspensionWheel", "radius": 0.4}], "children": [{"name": "Tyre"}]},
        {"name": "RR", "position": [0.9, 0, -1.4], "components": [{"type": "SuspensionWheel", "radius": 0.4}], "children": [{"name": "Tyre"}]}]}]})";

class VehicleControllerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kTruck);
        truck = Find("Truck");
        car = truck->Find<VehicleController>();
    }
    Vector3 Pos() { return truck->transform()->position(); }
    GameObject* truck = nullptr;
    VehicleController* car = nullptr;
};

TEST_F(VehicleControllerTest, SettlesOnItsWheelsAndStaysPutWithoutThrottle) {
    RunFor(2);
    EXPECT_TRUE(Find("Truck/FL")->Find<SuspensionWheel>()->isGrounded);
    EXPECT_TRUE(Find("Truck/RR")->Find<SuspensionWheel>()->isGrounded);
    EXPECT_GT(Pos().y, 0.4f);  // on its suspension, chassis clear of the ground
    EXPECT_NEAR(Pos().z, 0, 0.05f);
    EXPECT_NEAR(car->speed(), 0, 0.5f);
    // The tyres sit at the wheels' contact height: radius above the ground.
    EXPECT_NEAR(Find("Truck/FL/Tyre")->transform()->position().y, 0.4f, 0.05f);
}

TEST_F(VehicleControllerTest, FullThrottleReachesThirtyMetresWithinTenSecondsAndSwitchingControlOffBrakesToAStop) {
    RunFor(1);
    Input::HoldAxis("Vertical", 1);
    double reachedAt = -1;
    for (int i = 0; i < 600 && reachedAt < 0; ++i) {  // at most 10 s
        Step(1);
        if (Pos().z >= 30) reachedAt = (i + 1) * kDt;
    }
    ASSERT_GT(reachedAt, 0) << "got only to z = " << Pos().z;
    EXPECT_LT(reachedAt, 10.0);
    EXPECT_GT(car->speed(), 10.0f);
    EXPECT_NEAR(Pos().x, 0, 0.5f);  // straight ahead
    // Control away (the throttle is still held): it brakes and stops, and input is ignored.
    car->SetCanControl(false);
    RunFor(4);
    EXPECT_NEAR(car->speed(), 0, 0.3f);
    float stoppedAt = Pos().z;
    RunFor(1);
    EXPECT_NEAR(Pos().z, stoppedAt, 0.05f);
    // Control back: it drives on.
    car->SetCanControl(true);
    RunFor(2);
    EXPECT_GT(Pos().z, stoppedAt + 2);
}

TEST_F(VehicleControllerTest, SteersToTheRightWithPositiveHorizontalAndReverses) {
    RunFor(1);
    Input::HoldAxis("Vertical", 1);
    Input::HoldAxis("Horizontal", 1);
    RunFor(4);
    EXPECT_GT(Pos().x, 2.0f);  // turned towards +x (right)
    EXPECT_GT(car->speed(), 0);
    Input::HoldAxis("Horizontal", 0);
    Input::HoldAxis("Vertical", -1);
    RunFor(8);
    EXPECT_LT(car->speed(), -1.0f);  // braked, then backing up
}

TEST_F(VehicleControllerTest, TheSteeringModeIsOneSettingForEveryVehicle) {
    car->UseArrows();
    EXPECT_EQ(Input::GetSteeringMode(), SteeringMode::Arrows);
    VehicleController::SetSteeringMode(SteeringMode::Tilt);
    EXPECT_EQ(VehicleController::GetSteeringMode(), SteeringMode::Tilt);
    car->UseSteeringWheel();
    EXPECT_EQ(Input::GetSteeringMode(), SteeringMode::Wheel);
}

TEST_F(VehicleControllerTest, AFrozenBodyDoesNotDriveAndDrivesAgainWhenReleased) {
    RunFor(1);
    truck->Find<RigidBody>()->constraints = AxisLocks::All();
    Input::HoldAxis("Vertical", 1);
    RunFor(2);
    EXPECT_NEAR(Pos().z, 0, 0.05f);
    truck->Find<RigidBody>()->constraints = AxisLocks::None();
    RunFor(2);
    EXPECT_GT(Pos().z, 1.0f);
}

// Placed with its box resting on the ground (wheel mounts level with the ground), at the game's
// frame and at a long one: the wheels still find the ground, lift the body and drive.
TEST_F(VehicleControllerTest, PlacedWithItsBoxOnTheGroundItRisesOntoItsWheelsAndDrives) {
    for (float dt : {kDt, 0.1f}) {
        SCOPED_TRACE(dt);
        std::string scene = kTruck;
        scene.replace(scene.find("[0, 0.8, 0]"), 11, "[0, 0.0, 0]");
        LoadScene(scene);
        truck = Find("Truck");
        car = truck->Find<VehicleController>();
        RunFor(1, dt);
        EXPECT_TRUE(Find("Truck/FL")->Find<SuspensionWheel>()->isGrounded);
        EXPECT_GT(Pos().y, 0.2f);
        Input::HoldAxis("Vertical", 1);
        RunFor(3, dt);
        Input::HoldAxis("Vertical", 0);
        EXPECT_GT(Pos().z, 5.0f);
    }
}

}  // namespace
}  // namespace bm::test
