/*
 * Loads small JSON scenes, advances them by seconds or by a count of fixed steps, and compares the
 * resulting transforms and velocities with values worked out by hand. Bodies are set up through
 * scene fields or changed at run time, then looked up by object name, so the tests cover reading
 * the fields as well as the motion. Fifty steps make one second, or 0.02 s a step, and the
 * distances and speeds below rest on that. Edits to a body or transform come before the step that
 * is meant to take them up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Codecs.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace bm::test {
namespace {

class RigidBodyTest : public PhysicsTest {
protected:
    // A 1 m crate above a ground slab whose top is at y = 0.
    Scene* LoadCrate(const std::string& bodyFields, float y = 3) {
        // bodyFields is pasted straight after the type's value, so it must be empty or start with
        // a comma, as in `, "gravity": false`.
        return LoadScene(R"({"scene": "R", "objects": [
            {"name": "Ground", "components": [{"type": "HeightFieldCollider", "size": [100, 2, 100]}]},
            {"name": "Crate", "position": [0, )" +
                         std::to_string(y) + R"(, 0], "components": [{"type": "BoxCollider"},
                {"type": "RigidBody")" +
                         bodyFields + R"(}]}]})");
    }
    Vector3 CratePos() { return Find("Crate")->transform()->position(); }
    // Looked up afresh on each call, so a test that loads the crate scene again gets the body of
    // the new crate.
    RigidBody* Body() { return Find("Crate")->Find<RigidBody>(); }
};

TEST_F(RigidBodyTest, ADynamicBodyFallsLandsAndWritesItsPoseBack) {
    LoadCrate("");
    // At ordinary gravity, near 9.8 m/s², half a second drops the crate about 1.2 m to y = 1.8 at
    // nearly -4.9 m/s. It is still in the air, as it would touch down only after 2.5 m.
    RunFor(0.5);
    EXPECT_LT(CratePos().y, 2.0f);
    EXPECT_LT(Body()->velocity().y, -3.0f);
    RunFor(2);
    // The position is the centre of the 1 m box, so at rest it lies half an edge, 0.5 m, above the
    // ground.
    EXPECT_NEAR(CratePos().y, 0.5f, 0.03f);
    EXPECT_NEAR(Body()->velocity().Magnitude(), 0, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(Find("Crate")->transform()->rotation(), Quaternion::Identity()), 0, 0.5f);
}

TEST_F(RigidBodyTest, GravityVelocityAndForcesMoveTheBody) {
    LoadCrate(R"(, "gravity": false, "velocity": [2, 0, 0])");
    Steps(50);  // one second
    EXPECT_NEAR(CratePos().x, 2.0f, 0.02f);
    EXPECT_NEAR(CratePos().y, 3.0f, 1e-4f);
    // Adds 1 m/s along z, so one more second brings z to 1. Gravity is still off, which keeps the
    // path a straight line.
    Body()->Push({0, 0, 1}, PushKind::VelocityChange);
    Steps(50);
    EXPECT_NEAR(CratePos().z, 1.0f, 0.03f);
    Body()->gravity = true;
    // Ten steps are 0.2 s, enough for about -2 m/s, which clears the -1.5 limit with some room.
    Steps(10);
    EXPECT_LT(Body()->velocity().y, -1.5f);
}

TEST_F(RigidBodyTest, FrozenAxesDoNotMoveAndClearingTheConstraintsReleasesThem) {
    // The constraints come in three spellings: one word, a list of words, or an object of flags.
    // The two booleans say which motion is left over.
    struct Case {
        const char* constraints;
        bool falls, slides;
    } cases[] = {
        {R"("All")", false, false},
        {R"(["PositionY", "Rotation"])", false, true},
        {R"({"positionX": true})", true, false},
        {R"("None")", true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.constraints);
        LoadCrate(std::string(R"(, "velocity": [3, 0, 0], "angularVelocity": [0, 2, 0], "constraints": )") +
                  c.constraints);
        // Half a second separates the outcomes: a free crate slides 1.5 m, past the limit of 1,
        // and falls about 1.2 m to y = 1.8, below the limit of 2.5. A locked axis stays at 0 or 3.
        Steps(25);
        EXPECT_EQ(CratePos().y < 2.5f, c.falls);
        EXPECT_EQ(CratePos().x > 1.0f, c.slides);
        if (!c.falls && !c.slides) {
            EXPECT_EQ(CratePos(), (Vector3{0, 3, 0}));
            EXPECT_EQ(Find("Crate")->transform()->rotation(), Quaternion::Identity());
        }
    }
    // Freeze in flight, then let go: it stays put for the frozen time and then falls.
    LoadCrate("");
    Steps(10);
    Body()->constraints = AxisLocks::All();
    // One step runs under the new locks before the position is taken, so the 50 steps that follow
    // are measured wholly in the frozen state.
    Steps(1);
    Vector3 held = CratePos();
    Steps(50);
    EXPECT_EQ(CratePos(), held);
    Body()->constraints = AxisLocks::None();
    // Even from rest, 0.2 s of falling covers about 0.2 m, twice the 0.1 m asked for.
    Steps(10);
    EXPECT_LT(CratePos().y, held.y - 0.1f);
}

TEST_F(RigidBodyTest, ConstraintsReadFromScenesAndWrittenToTheDump) {
    LoadCrate(R"(, "constraints": ["PositionX", "RotationZ"])");
    const FieldInfo* f = TypeRegistry::Find("RigidBody")->FindField("constraints");
    ASSERT_NE(f, nullptr);
    // The list form goes in, but the object form comes out with all six axes spelled out, so axes
    // that are free appear as false.
    Json dumped = f->write(static_cast<Component*>(Body()));
    EXPECT_EQ(dumped, Json::parse(R"({"positionX": true, "positionY": false, "positionZ": false,
                                      "rotationX": false, "rotationY": false, "rotationZ": true})"));
    // Bad values name what is wrong and the scene does not load.
    for (const char* bad : {R"("Everything")", R"({"freezeX": true})", R"(5)", R"(["All", 3])"}) {
        // Each value fails in its own way: an unknown word, an unknown key, a wrong kind, and a
        // list whose first entry is good but whose second is not. The last shows that one valid
        // entry does not carry the rest.
        std::string err = LoadError(
            R"({"scene": "R", "objects": [{"name": "C", "components": [{"type": "RigidBody", "constraints": )" +
            std::string(bad) + "}]}]}");
        EXPECT_THAT(err, ::testing::HasSubstr("RigidBody.constraints")) << bad;
    }
}

TEST_F(RigidBodyTest, AKinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    LoadScene(R"({"scene": "K", "objects": [
        {"name": "Ground", "components": [{"type": "HeightFieldCollider"}]},
        {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "SphereCollider"}, {"type": "RigidBody"}]},
        {"name": "Pusher", "position": [-3, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 4]},
            {"type": "RigidBody", "kinematic": true, "mass": 500}]}]})");
    Transform* pusher = Find("Pusher")->transform();
    for (int i = 0; i < 100; ++i) {  // 4 m/s for two seconds
        // 0.08 m in a 0.02 s step is 4 m/s, and 100 such moves take the pusher from x = -3 to 5.
        // Each move is followed by its own step, so the body travels steadily instead of in one
        // jump.
        pusher->Translate({0.08f, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_NEAR(pusher->position().x, 5.0f, 1e-3f);  // where it was put, untouched by the step
    // The scene sets no velocity and the test only moves the transform, so the 4 m/s must come
    // from that movement.
    EXPECT_NEAR(Find("Pusher")->Find<RigidBody>()->velocity().x, 4.0f, 0.01f);
    // The pusher is 1 m wide, so its front face ends at x = 5.5. A ball centre beyond 5.4 means
    // the pusher did not pass through it.
    EXPECT_GT(Find("Ball")->transform()->position().x, 5.4f);  // pushed ahead of it
}

TEST_F(RigidBodyTest, ABodyOnAChildCollidersMovesAsOneAndLosesNothingWhenAColliderGoes) {
    // A two-part load: the body's own box and a box on a child. Removing the child's collider
    // while the load rests on a post leaves the load resting; removing the post makes it fall.
    LoadScene(R"({"scene": "L", "objects": [
        {"name": "Ground", "components": [{"type": "HeightFieldCollider"}]},
        {"name": "Post", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 0.5]}]},
        {"name": "Load", "position": [0, 2.5, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "mass": 10}],
         "children": [{"name": "Top", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}]}]}]})");
    // The post is 2 m tall and centred at y = 1, so its top is at 2. The load's centre therefore
    // rests at 2.5 and the child, 1 m above it, at 3.5.
    RunFor(1);
    EXPECT_NEAR(Find("Load")->transform()->position().y, 2.5f, 0.05f);
    EXPECT_NEAR(Find("Load/Top")->transform()->position().y, 3.5f, 0.05f);
    // Only the collider component goes; the child object stays. The body must go on resting on its
    // own box.
    Destroy(Find("Load/Top")->Find<BoxCollider>());
    RunFor(0.5);
    EXPECT_NEAR(Find("Load")->transform()->position().y, 2.5f, 0.05f);
    Destroy(Find("Post"));
    // The load has 2 m to fall, which takes about 0.64 s, so 1.5 s also leaves time to settle at
    // 0.5.
    RunFor(1.5);
    EXPECT_NEAR(Find("Load")->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace bm::test
