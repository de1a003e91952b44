/*
 * Casts rays into small scenes built from JSON and checks which collider is reported, at what
 * distance and with which object and body. Most tests share one row of objects along +z, so
 * expected distances follow from box centres and half sizes. Queries run straight after loading or
 * changing a scene, with no simulation step between, so they also show that rays see the current
 * state. The last test reaches the same queries through the scene picker.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Transform.h"
#include "platform/input/ScenePick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace bm::test {
namespace {

class PhysicsRayTest : public PhysicsTest {};

// Along +z: a trigger at z = 5 (front face 4.5), a wall at z = 10 (front face 9.5), a truck body
// whose collider sits on a child at z = 20, and a switched-off box at z = 2.
constexpr const char* kRow = R"({"scene": "Rays", "objects": [
    {"name": "Gate", "tag": "Gate", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Wall", "tag": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]},
    {"name": "Truck", "position": [0, 0, 20], "components": [{"type": "RigidBody", "kinematic": true}],
     "children": [{"name": "Cab", "position": [0, 0, -1], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]},
    {"name": "Off", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "enabled": false}]}]})";

// The gate's centre at 5 less its half size 0.5 gives 4.5. The switched-off box at z = 2 would
// have been met at 1.5, so this also shows that disabled colliders are passed over.
TEST_F(PhysicsRayTest, TheClosestHitWinsTriggersIncludedWithPointNormalAndDistance) {
    LoadScene(kRow);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, Find("Gate"));
    EXPECT_EQ(hit.gameObject->tag, "Gate");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    // The normal points back towards the ray's start, against its direction.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // The gate has no RigidBody on itself or on a parent, so no body is reported.
    EXPECT_EQ(hit.body, nullptr);
}

TEST_F(PhysicsRayTest, LengthDirectionAndStartDecideWhatIsHit) {
    LoadScene(kRow);
    RayHit hit;
    // The first two lengths bracket the gate's face at 4.5. A ray starting at z = 7 lies between
    // the gate, which ends at 5.5, and the wall, which begins at 9.5, so its direction alone
    // decides which of them it meets.
    struct Case {
        Vector3 origin, dir;
        float maxDistance;
        const char* expect;  // object hit, or nullptr
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 4.4f, nullptr},                                       // stops short of the gate
        {{0, 0, 0}, {0, 0, 1}, 4.6f, "Gate"},  {{0, 0, 7}, {0, 0, 1}, 100, "Wall"},  // starts past the gate
        {{0, 0, 7}, {0, 0, -1}, 100, "Gate"},                                        // looks back
        {{0, 0, 15}, {0, 0, 5}, 100, "Cab"},   // direction need not be unit length
        {{0, 3, 0}, {0, 0, 1}, 100, nullptr},  // passes above everything
        {{0, 0, 0}, {0, 0, 0}, 100, nullptr},  // no direction
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string("expect ") + (c.expect ? c.expect : "nothing"));
        bool got = Physics::CastRay(c.origin, c.dir, hit, c.maxDistance);
        EXPECT_EQ(got, c.expect != nullptr);
        // The hit is shared by all cases, so its object is read only after a cast that succeeded;
        // after a miss it could still describe an earlier case.
        if (got && c.expect) {
            EXPECT_EQ(hit.gameObject->name, c.expect);
        }
    }
}

// The collider sits on the child and the RigidBody on its parent, so the hit has to name two
// different objects. The cab's centre is at 20 - 1 = 19 and its half size is 1, which puts its
// face at 18.
TEST_F(PhysicsRayTest, AHitOnABodysChildColliderNamesTheColliderAndTheBody) {
    LoadScene(kRow);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({0, 0, 15}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, Find("Truck/Cab"));
    EXPECT_EQ(hit.collider, Find("Truck/Cab")->Find<BoxCollider>());
    EXPECT_EQ(hit.body, Find("Truck")->Find<RigidBody>());
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);  // the cab's front face at z = 18
}

// No step runs between the changes and the casts, so each cast depends on the change just before
// it being visible already.
TEST_F(PhysicsRayTest, RaysSeeObjectsMovedSwitchedAndRemovedEarlierInTheSameFrame) {
    LoadScene(kRow);
    RayHit hit;
    Find("Gate")->SetActive(false);
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    // Its front face at 1.5 now comes before the wall's at 9.5.
    Find("Off")->Find<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Off");
    // At z = 30 the box is behind everything else, which clears the way for the cab: centre 7,
    // face at 6, nearer than the wall.
    Find("Off")->transform()->SetPosition({0, 0, 30});
    Find("Truck")->transform()->SetPosition({0, 0, 8});  // kinematic: the cab now sits at z = 7
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Cab");
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
}

// Faces at 4.5, 9.5 and 18 give the order. The trigger is listed like the solids, and the disabled
// box is left out.
TEST_F(PhysicsRayTest, RaycastAllListsEveryColliderNearestFirst) {
    LoadScene(kRow);
    auto hits = Physics::CastRayAll({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name);
    EXPECT_THAT(names, ::testing::ElementsAre("Gate", "Wall", "Cab"));
}

TEST_F(PhysicsRayTest, MeshCollidersTakeTheRenderersPrimitiveAtItsSizeOrTheirOwnPoints) {
    // Each object stands at x = 0 on its own row; a ray along +x from x = -10 meets its surface.
    LoadScene(R"({"scene": "Meshes", "objects": [
        {"name": "Box", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "shape": "box", "size": [4, 1, 1]}, {"type": "MeshCollider"}]},
        {"name": "Ball", "position": [0, 0, 10], "components": [{"type": "MeshRenderer", "shape": "sphere", "size": [3, 3, 3]}, {"type": "MeshCollider"}]},
        {"name": "Drum", "position": [0, 0, 20], "components": [{"type": "MeshRenderer", "shape": "cylinder", "size": [2, 4, 2]}, {"type": "MeshCollider", "convex": true}]},
        {"name": "Pill", "position": [0, 0, 30], "components": [{"type": "MeshRenderer", "shape": "capsule", "size": [1, 3, 1]}, {"type": "MeshCollider"}]},
        {"name": "Wedge", "position": [0, 0, 40], "components": [{"type": "MeshCollider", "points": [[-2, -1, -1], [-2, -1, 1], [-2, 1, -1], [-2, 1, 1], [1, -1, -1], [1, -1, 1]]}]},
        {"name": "Scaled", "position": [0, 0, 50], "scale": [2, 1, 1], "components": [{"type": "MeshRenderer", "shape": "box"}, {"type": "MeshCollider"}]},
        {"name": "Nothing", "position": [0, 0, 60], "components": [{"type": "MeshCollider"}]}]})");
    // Each distance is 10 less the shape's reach towards -x: the ball's radius is 1.5, giving 8.5,
    // and the pill's is 0.5, giving 9.5. The wedge's flat side at x = -2 gives 8. The scaled box
    // reaches 1 because its object is stretched to twice the width along x, giving 9. Rows are 10
    // apart in z, so a ray meets no shape but its own.
    struct Case {
        const char* name;
        float z, distance;  // expected distance from x = -10, or < 0 for no hit
    } cases[] = {{"Box", 0, 8},    {"Ball", 10, 8.5f}, {"Drum", 20, 9},    {"Pill", 30, 9.5f},
                 {"Wedge", 40, 8}, {"Scaled", 50, 9},  {"Nothing", 60, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        bool got = Physics::CastRay({-10, 0, c.z}, {1, 0, 0}, hit, 20);
        // A mismatch ends the whole test here, so later rows are not tried.
        ASSERT_EQ(got, c.distance >= 0);
        if (got) {
            EXPECT_EQ(hit.gameObject->name, c.name);
            EXPECT_NEAR(hit.distance, c.distance, 0.03f);  // hulls carry a centimetre of margin
        }
    }
    // A mesh collider with nothing to take its shape from says so once.
    EXPECT_TRUE(Log::Contains("MeshCollider on \"Nothing\" has no mesh"));
}

TEST_F(PhysicsRayTest, TheScenePickerCastsThroughPhysics) {
    LoadScene(kRow);
    // The replacement ignores the screen position and returns a fixed ray, so the test needs no
    // camera and the pixel passed to the picker has no effect. Starting at z = 7, past the gate,
    // the ray travels 9.5 - 7 = 2.5 to the wall.
    ScenePick::SetScreenRay([](Vector2) { return std::optional<Ray>(Ray{{0, 0, 7}, {0, 0, 1}}); });
    auto pick = ScenePick::Pick({640, 360});
    // The hook outlives this test, so it is cleared before the assertions; a failing ASSERT
    // returns at once and would otherwise leave it set for later tests.
    ScenePick::SetScreenRay(nullptr);
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->object, Find("Wall"));
    EXPECT_NEAR(pick->distance, 2.5f, 1e-3f);
}

}  // namespace
}  // namespace bm::test
