#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PhysicsWorldTest : public PhysicsTest {};

// ---------------------------------------------------------------------------------------------
// Which pairs notify: trigger notifications need a trigger and a body on either side (kinematic
// counts); contact notifications need two solids and a dynamic body.

struct Side {
    const char* body;  // "", "kinematic", "dynamic"
    bool trigger;
};

std::string Describe(const Side& s) {
    return std::string(s.trigger ? "trigger" : "solid") + "/" + (*s.body ? s.body : "static");
}

TEST_F(PhysicsWorldTest, PairKindsDecideWhichNotificationsBothObjectsGet) {
    const Side kinds[] = {{"", false},         {"", true},         {"kinematic", false},
                          {"kinematic", true}, {"dynamic", false}, {"dynamic", true}};
    for (const Side& a : kinds)
        for (const Side& b : kinds) {
            SCOPED_TRACE(Describe(a) + " with " + Describe(b));
            Notes().clear();
            // Overlapping by a tenth of a metre, no gravity: every pair is touching in step one.
            LoadScene(SceneOf(
                {BoxObject("A", {0, 0, 0}, a.trigger, a.body), BoxObject("B", {0.9f, 0, 0}, b.trigger, b.body)}));
            Steps(1);
            bool anyTrigger = a.trigger || b.trigger;
            bool anyBody = *a.body || *b.body;
            bool anyDynamic = std::string(a.body) == "dynamic" || std::string(b.body) == "dynamic";
            bool triggers = anyTrigger && anyBody;
            bool contacts = !anyTrigger && anyDynamic;
            EXPECT_EQ(CountOf("A", "Enter"), triggers ? 1 : 0);
            EXPECT_EQ(CountOf("B", "Enter"), triggers ? 1 : 0);
            EXPECT_EQ(CountOf("A", "Began"), contacts ? 1 : 0);
            EXPECT_EQ(CountOf("B", "Began"), contacts ? 1 : 0);
            EXPECT_EQ(Notes().size(), size_t(triggers || contacts ? 2 : 0));
        }
}

// ---------------------------------------------------------------------------------------------
// Trigger timing: exact overlap every step.

constexpr const char* kVolumeAndMover = R"({"scene": "T", "objects": [
    {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                      {"type": "PhysicsProbe"}]},
    {"name": "Mover", "position": [-10, 0, 0], "components": [{"type": "BoxCollider"},
        {"type": "RigidBody", "kinematic": true}, {"type": "PhysicsProbe"}]}]})";

TEST_F(PhysicsWorldTest, TeleportIntoAVolumeEntersStaysEachStepAndExitsInTheStepAfterLeaving) {
    LoadScene(kVolumeAndMover);
    Transform* mover = Find("Mover")->transform();
    Steps(2);
    EXPECT_THAT(Notes(), IsEmpty());
    mover->SetPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover"));
    EXPECT_THAT(NotesOf("Mover"), ElementsAre("Enter:Volume"));
    Steps(4);
    EXPECT_EQ(CountOf("Volume", "Stay"), 4);
    EXPECT_EQ(CountOf("Mover", "Stay"), 4);
    mover->SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_EQ(CountOf("Volume", "Exit"), 1);
    EXPECT_EQ(CountOf("Mover", "Exit"), 1);
    Steps(3);
    EXPECT_EQ(Notes().size(), 12u);  // 1 enter + 4 stays + 1 exit, on each side
}

TEST_F(PhysicsWorldTest, ATeleportAcrossAVolumeWithinOneStepNotifiesNothing) {
    LoadScene(kVolumeAndMover);
    Steps(1);
    Find("Mover")->transform()->SetPosition({10, 0, 0});
    Steps(3);
    EXPECT_THAT(Notes(), IsEmpty());
}

TEST_F(PhysicsWorldTest, ExitComesInTheFirstStepTheShapesNoLongerOverlap) {
    // The mover's box (half 0.5) parts from the volume (half 1) once its centre passes x = 1.5.
    LoadScene(kVolumeAndMover);
    Transform* mover = Find("Mover")->transform();
    const float xs[] = {0, 1.2f, 1.45f, 1.49f, 1.51f, 1.6f};
    std::vector<std::string> perStep;
    for (float x : xs) {
        Notes().clear();
        mover->SetPosition({x, 0.3f, -0.2f});
        Steps(1);
        perStep.push_back(NotesOf("Volume").empty() ? "-" : NotesOf("Volume")[0]);
    }
    EXPECT_THAT(perStep, ElementsAre("Enter:Mover", "Stay:Mover", "Stay:Mover", "Stay:Mover", "Exit:Mover", "-"));
}

TEST_F(PhysicsWorldTest, AFallingBodyEntersAndLeavesAVolumeInTheStepsItsShapeReachesAndLeavesIt) {
    // A slab of trigger from y = 4.5 to 5.5 and a ball of radius 0.5 falling through it.
    LoadScene(R"({"scene": "F", "objects": [
        {"name": "Slab", "position": [0, 5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]},
                                                              {"type": "PhysicsProbe"}]},
        {"name": "Ball", "position": [0, 8, 0], "components": [{"type": "SphereCollider", "radius": 0.5},
                                                              {"type": "RigidBody"}, {"type": "PhysicsProbe"}]}]})");
    Transform* ball = Find("Ball")->transform();
    int steps = 0;
    while (CountOf("Slab", "Exit") == 0 && steps < 200) {
        float before = ball->position().y;
        size_t notes = Notes().size();
        Steps(1);
        ++steps;
        float after = ball->position().y;
        std::vector<std::string> now(Notes().begin() + notes, Notes().end());
        // The step's notification matches where the ball is after that step.
        bool overlapsAfter = after - 0.5f < 5.5f && after + 0.5f > 4.5f;
        bool overlappedBefore = before - 0.5f < 5.5f && before + 0.5f > 4.5f;
        if (overlapsAfter && !overlappedBefore) {
            EXPECT_THAT(now, ::testing::Contains("Slab.Enter:Ball")) << after;
        }
        if (!overlapsAfter && overlappedBefore) {
            EXPECT_THAT(now, ::testing::Contains("Slab.Exit:Ball")) << after;
        }
        if (overlapsAfter == overlappedBefore) {
            EXPECT_TRUE(now.empty() || now[0].find("Stay") != std::string::npos) << after;
        }
    }
    EXPECT_EQ(CountOf("Slab", "Enter"), 1);
    EXPECT_EQ(CountOf("Ball", "Exit"), 1);
    EXPECT_GT(CountOf("Slab", "Stay"), 0);
}

TEST_F(PhysicsWorldTest, AMovedStaticVolumeIsSeenByTriggersInTheNextStep) {
    LoadScene(kVolumeAndMover);
    Steps(1);
    Find("Volume")->transform()->SetPosition({-10, 1.2f, 0});  // its bottom reaches the mover's top
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover"));
    Find("Volume")->transform()->SetLocalScale({0.1f, 0.1f, 0.1f});  // shrinks clear of the mover
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover", "Exit:Mover"));
}

TEST_F(PhysicsWorldTest, RotatedBoxesOverlapByTheirRealShapesNotTheirBounds) {
    // A box turned 45 degrees about z reaches sqrt(2)/2 along x: its bounds overlap the volume's
    // long before the shapes do.
    LoadScene(kVolumeAndMover);
    Transform* mover = Find("Mover")->transform();
    mover->SetEuler({0, 0, 45});
    mover->SetPosition({1.75f, 0.9f, 0});  // bounds overlap, corner still outside
    Steps(1);
    EXPECT_THAT(Notes(), IsEmpty());
    mover->SetPosition({1.65f, 0, 0});  // corner at 0.943 reaches in
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover"));
}

TEST_F(PhysicsWorldTest, NotificationsComeInPairOrderTheSameOnEveryRun) {
    auto run = [&] {
        Notes().clear();
        LoadScene(SceneOf({BoxObject("V1", {0, 0, 0}, true, "", 3), BoxObject("V2", {0, 0, 3}, true, "", 3),
                           BoxObject("B1", {20, 0, 0}, false, "kinematic"),
                           BoxObject("B2", {20, 0, 3}, false, "kinematic")}));
        Steps(1);
        // Both bodies arrive in both volumes' reach in the same step.
        Find("B1")->transform()->SetPosition({0, 0, 1.4f});
        Find("B2")->transform()->SetPosition({0, 0, 1.6f});
        Steps(1);
        return Notes();
    };
    auto first = run();
    // Pairs in the order their colliders were enabled (scene order), each pair's first collider first.
    EXPECT_THAT(first, ElementsAre("V1.Enter:B1", "B1.Enter:V1", "V1.Enter:B2", "B2.Enter:V1", "V2.Enter:B1",
                                   "B1.Enter:V2", "V2.Enter:B2", "B2.Enter:V2"));
    EXPECT_EQ(run(), first);
}

// ---------------------------------------------------------------------------------------------
// Deactivation, destruction and changes made by handlers.

TEST_F(PhysicsWorldTest, DeactivatingOrDestroyingEndsPairsWithoutExit) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        Notes().clear();
        LoadScene(kVolumeAndMover);
        Find("Mover")->transform()->SetPosition({0, 0, 0});
        Steps(2);
        GameObject* mover = Find("Mover");
        if (destroy)
            Destroy(mover);
        else
            mover->SetActive(false);
        Steps(3);
        EXPECT_EQ(CountOf("Volume", "Exit"), 0);
        EXPECT_EQ(CountOf("Volume", "Enter"), 1);
        EXPECT_EQ(PhysicsWorld::Get().TriggerPairCount(), 0u);
    }
}

TEST_F(PhysicsWorldTest, AReactivatedObjectEntersAgain) {
    LoadScene(kVolumeAndMover);
    Find("Mover")->transform()->SetPosition({0, 0, 0});
    Steps(2);
    Find("Mover")->SetActive(false);
    Steps(1);
    Find("Mover")->SetActive(true);
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover", "Stay:Mover", "Enter:Mover"));
}

TEST_F(PhysicsWorldTest, HandlersMayDeactivateDestroyAndRetagDuringDelivery) {
    // Three bodies enter one volume in the same step. The volume's handler deactivates the first,
    // destroys the second and retags the third; the later notifications must cope.
    LoadScene(
        SceneOf({BoxObject("Volume", {0, 0, 0}, true, "", 4), BoxObject("B1", {0, 0, -1}, false, "kinematic"),
                 BoxObject("B2", {0, 0, 0}, false, "kinematic"), BoxObject("B3", {0, 0, 1}, false, "kinematic")}));
    PhysicsProbe::react = [](PhysicsProbe& p, const std::string& hook, GameObject* other) {
        if (p.gameObject()->name != "Volume" || hook != "Enter") return;
        if (other->name == "B1") other->SetActive(false);
        if (other->name == "B2") Destroy(other);
        if (other->name == "B3") other->tag = "Picked";
    };
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:B1", "Enter:B2", "Enter:B3"));
    // B1 was switched off before its own side was told; B2 goes at the end of the frame.
    EXPECT_THAT(NotesOf("B1"), IsEmpty());
    EXPECT_THAT(NotesOf("B2"), IsEmpty());
    EXPECT_THAT(NotesOf("B3"), ElementsAre("Enter:Volume"));
    EXPECT_EQ(Find("B3")->tag, "Picked");
    Steps(2);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:B1", "Enter:B2", "Enter:B3", "Stay:B3", "Stay:B3"));
    EXPECT_EQ(Find("B2"), nullptr);
}

TEST_F(PhysicsWorldTest, AHandlerThatDeactivatesItsOwnObjectStopsItsOtherPairsThatStep) {
    LoadScene(SceneOf({BoxObject("Volume", {0, 0, 0}, true, "", 4), BoxObject("B1", {0, 0, -1}, false, "kinematic"),
                       BoxObject("B2", {0, 0, 1}, false, "kinematic")}));
    PhysicsProbe::react = [](PhysicsProbe& p, const std::string& hook, GameObject*) {
        if (p.gameObject()->name == "Volume" && hook == "Enter") p.gameObject()->SetActive(false);
    };
    Steps(2);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:B1"));
    EXPECT_THAT(NotesOf("B2"), IsEmpty());
    EXPECT_THAT(NotesOf("B1"), IsEmpty());
}

TEST_F(PhysicsWorldTest, CollidersAddedRemovedEnabledAndRetriggeredAtRunTime) {
    LoadScene(kVolumeAndMover);
    GameObject* mover = Find("Mover");
    mover->transform()->SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(CountOf("Volume", "Enter"), 1);
    // Disabling the volume's collider ends the pair silently; enabling it starts a new one.
    auto* box = Find("Volume")->Find<BoxCollider>();
    box->SetEnabled(false);
    Steps(1);
    box->SetEnabled(true);
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover", "Enter:Mover"));
    // A volume that stops being a trigger ends its trigger pair with an exit (a kinematic and a
    // static solid make no contact).
    box->isTrigger = false;
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover", "Enter:Mover", "Exit:Mover"));
    // A collider added at run time to a bodiless object takes part from the next step.
    Notes().clear();
    GameObject* extra = Find("Volume");
    Destroy(box);
    Steps(1);
    auto* again = extra->Add<BoxCollider>();
    again->isTrigger = true;
    again->size = {3, 3, 3};
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover"));
}

TEST_F(PhysicsWorldTest, AKinematicBodyMadeDynamicStartsFallingAndAddingABodyMakesAStaticColliderMove) {
    LoadScene(R"({"scene": "T", "objects": [
        {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "BoxCollider"},
            {"type": "RigidBody", "kinematic": true}]}]})");
    Steps(10);
    EXPECT_FLOAT_EQ(Find("Crate")->transform()->position().y, 5);
    Find("Crate")->Find<RigidBody>()->kinematic = false;
    Steps(10);
    EXPECT_LT(Find("Crate")->transform()->position().y, 4.9f);

    LoadScene(
        R"({"scene": "T", "objects": [{"name": "Rock", "position": [0, 5, 0], "components": [{"type": "BoxCollider"}]}]})");
    Steps(5);
    EXPECT_FLOAT_EQ(Find("Rock")->transform()->position().y, 5);
    Find("Rock")->Add<RigidBody>();
    Steps(10);
    EXPECT_LT(Find("Rock")->transform()->position().y, 4.9f);
}

TEST_F(PhysicsWorldTest, ShutDownLetsGoOfCollidersStillRegisteredAndTheNextContextStartsAfresh) {
    LoadScene(kVolumeAndMover);
    Find("Mover")->transform()->SetPosition({0.5f, 0, 0});
    Steps(1);
    ASSERT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover"));
    PhysicsWorld::Shutdown();
    // Let go at shut-down, the components undo nothing when disabled or freed afterwards.
    Find("Mover")->SetActive(false);
    Engine::ResetWorld();
    Notes().clear();
    LoadScene(kVolumeAndMover);
    Find("Mover")->transform()->SetPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_THAT(NotesOf("Volume"), ElementsAre("Enter:Mover"));
    EXPECT_EQ(PhysicsWorld::Get().TriggerPairCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Contacts.

constexpr const char* kBallOnGround = R"({"scene": "C", "objects": [
    {"name": "Ground", "tag": "Road", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "center": [0, -0.5, 0]},
                                                     {"type": "PhysicsProbe"}]},
    {"name": "Ball", "position": [0, 1.5, 0], "components": [{"type": "SphereCollider", "radius": 0.5},
        {"type": "RigidBody", "mass": 2}, {"type": "PhysicsProbe"}]}]})";

TEST_F(PhysicsWorldTest, AFallingBodyBeginsStaysAndEndsContactWithTheGround) {
    LoadScene(kBallOnGround);
    Collision first;
    PhysicsProbe::react = [&](PhysicsProbe& p, const std::string& hook, GameObject*) {
        if (hook == "Began" && p.gameObject()->name == "Ball") first = PhysicsProbe::contacts.back();
    };
    RunFor(1.5);
    EXPECT_EQ(CountOf("Ball", "Began"), 1);
    EXPECT_EQ(CountOf("Ground", "Began"), 1);
    EXPECT_GT(CountOf("Ball", "Stayed"), 10);
    // The ball heard of the ground, its tag and a normal pointing up at the ball.
    ASSERT_NE(first.gameObject, nullptr);
    EXPECT_EQ(first.gameObject->tag, "Road");
    EXPECT_EQ(first.body, nullptr);
    ASSERT_FALSE(first.contacts.empty());
    EXPECT_GT(first.contacts[0].normal.y, 0.9f);
    EXPECT_GT(first.relativeVelocity.y, 1.0f);  // seen from the falling ball, the ground comes up
    EXPECT_NEAR(Find("Ball")->transform()->position().y, 0.5f, 0.05f);
    // Lifted off the ground: the contact ends in the next step.
    Find("Ball")->transform()->SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_EQ(CountOf("Ball", "Ended"), 1);
    EXPECT_EQ(CountOf("Ground", "Ended"), 1);
}

}  // namespace
}  // namespace bm::test
