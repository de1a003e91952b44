/*
 * Calls the ExtensionMethods helpers on small scene objects and checks both what changes on the
 * object and which information lines reach the log. Each test starts from the scene that SetUp
 * loads and looks its objects up by name. Removals take effect when the frame ends, so a step
 * stands between such a call and the check of its result. The delayed switches are routines, which
 * do nothing until a component of an active object runs them. Log lines pile up within a test, so
 * a later expectation on the log lists the earlier lines too unless the log is cleared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../platform/physics/PhysicsProbe.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SuspensionWheel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "tasks/ExtensionMethods.h"

namespace bm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every information line of the log, in order.
std::vector<std::string> InfoLines() {
    // Only the Info level is kept, so a warning or an error in the log does not disturb the
    // expectations built on this list.
    std::vector<std::string> out;
    for (auto& l : Log::Lines())
        if (l.level == LogLevel::Info) out.push_back(l.message);
    return out;
}

// BoxAndSphere lists its sphere before its box, while the tests expect the box to be taken first.
// That shows the order of kinds decides, not the order in which the components were added. Mover
// waits at z = -20, behind the rays that start at the origin and run towards +z.
constexpr const char* kObjects = R"({"scene": "X", "objects": [
    {"name": "BoxAndSphere", "position": [0, 0, 10], "components": [{"type": "SphereCollider"}, {"type": "BoxCollider"},
                                                                     {"type": "PhysicsProbe"}]},
    {"name": "Mover", "position": [0, 0, -20], "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "kinematic": true}]},
    {"name": "WheelOnly", "components": [{"type": "SuspensionWheel"}]},
    {"name": "TerrainOnly", "components": [{"type": "HeightFieldCollider"}]},
    {"name": "Capsule", "components": [{"type": "CapsuleCollider"}, {"type": "MeshCollider", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]]}]},
    {"name": "Mesh", "components": [{"type": "MeshRenderer", "shape": "box"}, {"type": "MeshCollider"}]},
    {"name": "Bare"},
    {"name": "Body", "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "kinematic": true}]},
    {"name": "Painted", "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 1]}, {"color": [0, 1, 0, 1]}]}]},
    {"name": "Unpainted", "components": [{"type": "MeshRenderer"}]},
    {"name": "Parent", "position": [5, 5, 5], "euler": [0, 90, 0], "scale": [2, 2, 2], "children": [
        {"name": "Child", "position": [1, 2, 3], "euler": [10, 20, 30], "scale": [3, 3, 3]}]},
    {"name": "Host"}]})";

class ExtensionMethodsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        LoadScene(kObjects);
    }
};

TEST_F(ExtensionMethodsTest, RemoveColliderTakesOneColliderInKindOrderAtTheEndOfTheFrame) {
    GameObject* both = Find("BoxAndSphere");
    ExtensionMethods::RemoveCollider(both);
    // Still there until the frame ends, and still hit by rays.
    EXPECT_NE(both->Find<Collider>(), nullptr);
    // The step ends the frame, and only then is the box gone from the object.
    Step();
    EXPECT_EQ(both->Find<BoxCollider>(), nullptr);
    // The sphere has to survive the first call, since one call takes one collider. The second call
    // below needs it as well.
    ASSERT_NE(both->Find<SphereCollider>(), nullptr);
    RayHit hit;
    // The ray runs along z through (0, 0, 10), where both colliders had their centre, so with the
    // box gone only the sphere can answer it.
    EXPECT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));  // the sphere is still in the world
    ExtensionMethods::RemoveCollider(both);
    Step();
    EXPECT_EQ(both->Find<Collider>(), nullptr);
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_THAT(InfoLines(), IsEmpty());
    // Two calls in one frame take the box, then the sphere.
    LoadScene(kObjects);
    ExtensionMethods::RemoveCollider(Find("BoxAndSphere"));
    // The box can still be found at this point, as the frame has not ended. The second call has to
    // pass over it and take the sphere, or the sphere would be left after the step.
    ExtensionMethods::RemoveCollider(Find("BoxAndSphere"));
    Step();
    EXPECT_EQ(Find("BoxAndSphere")->Find<Collider>(), nullptr);
    // Wheel and terrain colliders are removed as well; capsule before mesh.
    ExtensionMethods::RemoveCollider(Find("WheelOnly"));
    ExtensionMethods::RemoveCollider(Find("TerrainOnly"));
    ExtensionMethods::RemoveCollider(Find("Capsule"));
    Step();
    EXPECT_EQ(Find("WheelOnly")->Find<Collider>(), nullptr);
    EXPECT_EQ(Find("TerrainOnly")->Find<Collider>(), nullptr);
    EXPECT_EQ(Find("Capsule")->Find<CapsuleCollider>(), nullptr);
    // Capsule carries two colliders and got one call, so its mesh collider stays.
    EXPECT_NE(Find("Capsule")->Find<MeshCollider>(), nullptr);
    ExtensionMethods::RemoveCollider(Find("Bare"));
    // A single line in the whole test: the earlier calls each found a collider and logged nothing,
    // and the scene loaded in between added no information line.
    EXPECT_THAT(InfoLines(), ElementsAre("Collider Not Found"));
}

TEST_F(ExtensionMethodsTest, SetTriggerOnMakesTheFirstSolidKindATriggerAndMeshesConvexFirst) {
    ExtensionMethods::SetTriggerOn(Find("BoxAndSphere"));
    EXPECT_TRUE(Find("BoxAndSphere")->Find<BoxCollider>()->isTrigger);
    // One call changes one collider, so the sphere beside the box stays solid.
    EXPECT_FALSE(Find("BoxAndSphere")->Find<SphereCollider>()->isTrigger);
    ExtensionMethods::SetTriggerOn(Find("Capsule"));
    EXPECT_TRUE(Find("Capsule")->Find<CapsuleCollider>()->isTrigger);
    EXPECT_FALSE(Find("Capsule")->Find<MeshCollider>()->isTrigger);
    auto* mesh = Find("Mesh")->Find<MeshCollider>();
    // If the mesh were convex from the start, the check after the call would prove nothing about
    // the helper.
    ASSERT_FALSE(mesh->convex);
    ExtensionMethods::SetTriggerOn(Find("Mesh"));
    EXPECT_TRUE(mesh->convex);
    EXPECT_TRUE(mesh->isTrigger);
    EXPECT_THAT(InfoLines(), IsEmpty());
    // Wheel and terrain colliders are not considered.
    for (const char* name : {"WheelOnly", "TerrainOnly", "Bare"}) ExtensionMethods::SetTriggerOn(Find(name));
    // One line for each of the three objects, although two of them do have a collider.
    // RemoveCollider accepts those two kinds and SetTriggerOn does not, so the two helpers cannot
    // share one list of kinds.
    EXPECT_THAT(InfoLines(), ElementsAre("Collider Not Found", "Collider Not Found", "Collider Not Found"));
    EXPECT_FALSE(Find("WheelOnly")->Find<SuspensionWheel>()->isTrigger);
}

TEST_F(ExtensionMethodsTest, ACollidersMadeATriggerReportsBodiesAndItsRemovalEndsThePairSilently) {
    ExtensionMethods::SetTriggerOn(Find("BoxAndSphere"));
    Steps(1);
    // The trigger box reaches from z = 9.5 to 10.5 and the Mover's box now from 10.3 to 11.3, so
    // they overlap by 0.2.
    Find("Mover")->transform()->SetPosition({0, 0, 10.8f});  // in the box (half 0.5), clear of the sphere
    // Two steps give exactly one Enter and one Stay. Another number of steps would change the list
    // expected below.
    Steps(2);
    EXPECT_THAT(NotesOf("BoxAndSphere"), ElementsAre("Enter:Mover", "Stay:Mover"));
    // The trigger box goes at the end of the frame; from the call on it notifies nothing, not even an exit.
    ExtensionMethods::RemoveCollider(Find("BoxAndSphere"));
    // More than one step, so that a late Stay or Exit would have time to show up in the notes.
    Steps(3);
    EXPECT_THAT(NotesOf("BoxAndSphere"), ElementsAre("Enter:Mover", "Stay:Mover"));
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit));  // the solid sphere remains
    EXPECT_EQ(hit.collider, Find("BoxAndSphere")->Find<SphereCollider>());
    // The sphere's near side is at 10 - 0.5 = 9.5. The box's face was at the same distance, so it
    // is the collider compared above that tells the two apart.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(ExtensionMethodsTest, RemoveRigidBodyLeavesTheCollidersStatic) {
    ExtensionMethods::RemoveRigidBody(Find("Body"));
    Step();
    EXPECT_EQ(Find("Body")->Find<RigidBody>(), nullptr);
    EXPECT_NE(Find("Body")->Find<BoxCollider>(), nullptr);
    // Without the body the collider stays on the object but belongs to no body any more.
    EXPECT_EQ(Find("Body")->Find<BoxCollider>()->body(), nullptr);
    // The body is gone after the step, so this call ends like the one on Bare, which never had a
    // body: one line each.
    ExtensionMethods::RemoveRigidBody(Find("Body"));
    ExtensionMethods::RemoveRigidBody(Find("Bare"));
    EXPECT_THAT(InfoLines(), ElementsAre("RigidBody Not Found", "RigidBody Not Found"));
}

TEST_F(ExtensionMethodsTest, MaterialHelpersSwapOnlyTheFirstSlotAndGuardAsDescribed) {
    auto blue = Material::FromJson(Json::parse(R"({"color": [0, 0, 1, 1]})"));
    auto* painted = Find("Painted")->Find<MeshRenderer>();
    // Kept to show later that neither SetMaterial nor ChangeMaterial touches the second slot.
    MaterialPtr second = painted->materials[1];

    MaterialPtr got = ExtensionMethods::GetMaterial(Find("Painted"));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->color, (Color{1, 0, 0, 1}));
    ExtensionMethods::SetMaterial(Find("Painted"), blue);
    EXPECT_EQ(painted->materials[0], blue);
    ExtensionMethods::ChangeMaterial(Find("Painted"), got);
    // Pointers are compared here, so the slot must hold the very material passed in, not an equal
    // copy.
    EXPECT_EQ(painted->materials[0], got);
    EXPECT_EQ(painted->materials[1], second);
    EXPECT_THAT(InfoLines(), IsEmpty());

    // An empty material list: Get and Set refuse, Change fills the first slot.
    auto* unpainted = Find("Unpainted")->Find<MeshRenderer>();
    EXPECT_EQ(ExtensionMethods::GetMaterial(Find("Unpainted")), nullptr);
    ExtensionMethods::SetMaterial(Find("Unpainted"), blue);
    EXPECT_TRUE(unpainted->materials.empty());
    ExtensionMethods::ChangeMaterial(Find("Unpainted"), blue);
    ASSERT_EQ(unpainted->materials.size(), 1u);
    EXPECT_EQ(unpainted->materials[0], blue);
    // Two lines for three calls, because ChangeMaterial succeeds on an empty list. The texts are
    // compared letter by letter, so a changed spelling in the helpers fails here.
    EXPECT_THAT(InfoLines(), ElementsAre("Meterial Not Found", "MeshRendrer Missing"));

    // No renderer at all: every helper logs its line.
    Log::Clear();
    EXPECT_EQ(ExtensionMethods::GetMaterial(Find("Bare")), nullptr);
    ExtensionMethods::SetMaterial(Find("Bare"), blue);
    ExtensionMethods::ChangeMaterial(Find("Bare"), blue);
    // One line per helper, in the order of the calls. SetMaterial gives the same text for an empty
    // list and for no renderer, while ChangeMaterial has a text of its own.
    EXPECT_THAT(InfoLines(), ElementsAre("Meterial Not Found", "MeshRendrer Missing", "Mehsrendrer Missing"));
}

TEST_F(ExtensionMethodsTest, ResetGameObjectResetsTheLocalPlacementRelativeToTheParent) {
    ExtensionMethods::ResetGameObject(Find("Parent/Child"));
    Transform* t = Find("Parent/Child")->transform();
    EXPECT_EQ(t->localPosition(), Vector3::Zero());
    EXPECT_EQ(t->localRotation(), Quaternion::Identity());
    EXPECT_EQ(t->localScale(), Vector3::One());
    EXPECT_EQ(t->position(), (Vector3{5, 5, 5}));  // the parent's place, not the world's origin
    // Parent has no parent above it, so its local placement is also its placement in the world.
    ExtensionMethods::ResetTransform(Find("Parent")->transform());
    EXPECT_EQ(Find("Parent")->transform()->localScale(), Vector3::One());
}

TEST_F(ExtensionMethodsTest, DelayedSwitchesActOnlyWhenRunAndOnlyAfterTheirWaitInGameTime) {
    GameObject* target = Find("Bare");
    // Host lists no components of its own, so its transform serves as the component that runs the
    // routines.
    Component* host = Find("Host")->transform();
    // Built but never run: nothing happens.
    { Routine unused = ExtensionMethods::DeActiveGameObjectAfter(target, 0.5f); }
    RunFor(1);
    EXPECT_TRUE(target->active());

    host->StartRoutine(ExtensionMethods::DeActiveGameObjectAfter(target, 1.0f));
    RunFor(0.9);
    EXPECT_TRUE(target->active());
    // Paused game time holds the wait.
    Time::timeScale = 0;
    // This second passes with the game clock standing still, so the routine still has 0.1 s of its
    // wait left afterwards.
    RunFor(1);
    EXPECT_TRUE(target->active());
    Time::timeScale = 1;
    // 0.9 s before the pause and 0.2 s after it make 1.1 s of game time, just past the wait of 1.0
    // s.
    RunFor(0.2);
    EXPECT_FALSE(target->active());

    host->StartRoutine(ExtensionMethods::ActiveGameObjectAfter(target, 0.5f));
    RunFor(0.6);
    EXPECT_TRUE(target->active());

    // Stopped before its second step (its host deactivated): the object stays as it was.
    host->StartRoutine(ExtensionMethods::DeActiveGameObjectAfter(target, 0.5f));
    RunFor(0.2);
    // Only 0.2 s of the 0.5 s have passed, so the routine is stopped while it waits and never
    // reaches its switch.
    Find("Host")->SetActive(false);
    RunFor(1);
    EXPECT_TRUE(target->active());
    // A target destroyed during the wait is left alone.
    Find("Host")->SetActive(true);
    host->StartRoutine(ExtensionMethods::ActiveGameObjectAfter(Find("Parent/Child"), 0.5f));
    // The child goes with its parent, so the waiting routine finds its target gone when the 0.5 s
    // are over.
    Destroy(Find("Parent"));
    RunFor(1);
    EXPECT_EQ(Find("Parent"), nullptr);
}

TEST_F(ExtensionMethodsTest, LinesAreInformationLevel) {
    ExtensionMethods::RemoveCollider(Find("Bare"));
    // Taking the last line of an empty list would be undefined, so the test stops here if nothing
    // was logged.
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Info);
    EXPECT_EQ(Log::Lines().back().message, "Collider Not Found");
}

}  // namespace
}  // namespace bm::test
