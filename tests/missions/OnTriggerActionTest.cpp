// Trigger and collision actions on real physics: tag rules, one-shot flags, parking.
#include <functional>

#include "../shell/LevelSceneFixture.h"
#include "missions/OnCollisionAction.h"
#include "missions/OnTriggerAction.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Time.h"

namespace bm::test {
namespace {

// A trigger gate at the origin and two kinematic trucks parked far from it, moved by hand.
std::string GateScene(const std::string& gateFields) {
    // The fields are pasted in as raw JSON members after a comma, so they must be at least one
    // member, without braces around them.
    return R"({ "scene": "Gate", "objects": [
      { "name": "Gate", "components": [
          { "type": "BoxCollider", "size": [2, 2, 2] },
          { "type": "RigidBody", "gravity": false },
          { "type": "OnTriggerAction", )" +
           gateFields + R"( } ] },
      { "name": "Spot", "position": [30, 0.5, 7], "euler": [0, 90, 0] },
      { "name": "Truck", "tag": "Player", "position": [-20, 0, 0],
        "components": [ { "type": "BoxCollider" }, { "type": "RigidBody", "kinematic": true, "gravity": false } ],
        "children": [ { "name": "Load" } ] },
      { "name": "Car", "tag": "Untagged", "position": [-20, 0, 10],
        "components": [ { "type": "BoxCollider" }, { "type": "RigidBody", "kinematic": true, "gravity": false } ] } ] })";
}

class OnTriggerActionTest : public LevelSceneFixture {
protected:
    struct Counts {
        int enter = 0, stay = 0, exit = 0;
    };
    // Clears the counters first, so that one test can load several gates in turn. The listeners
    // are attached before the first frames run, so early events are counted too.
    OnTriggerAction* LoadGate(const std::string& fields) {
        counts = {};
        LoadScene(GateScene(fields));
        auto* gate = Get<OnTriggerAction>("Gate");
        gate->On_Trigger.Listen([this] { ++counts.enter; });
        gate->On_Trigger_Stay.Listen([this] { ++counts.stay; });
        gate->On_Trigger_Exit.Listen([this] { ++counts.exit; });
        Step(2);
        return gate;
    }
    // Moves the object in one jump. The count changes only when physics notices the new overlap,
    // so a check without these frames would read the old values.
    void Place(const std::string& path, Vector3 p) {
        Find(path)->transform()->SetPosition(p);
        Step(6);  // several physics steps
    }
    // The gate reaches 1 unit from the origin, so x = 20 is well outside and gives one entry and
    // one exit.
    void DriveThrough(const std::string& path) {
        Place(path, {0, 0, 0});
        Place(path, {20, 0, 0});
    }
    Counts counts;
};

TEST_F(OnTriggerActionTest, CreationMakesTheVolumeATriggerWithAKinematicBody) {
    LoadGate(R"("useTag": false)");
    // The scene sets neither isTrigger nor kinematic on the gate, so both values come from the
    // action itself.
    EXPECT_TRUE(Get<BoxCollider>("Gate")->isTrigger);
    EXPECT_TRUE(Get<RigidBody>("Gate")->kinematic);
}

TEST_F(OnTriggerActionTest, TaggedObjectFiresOnEveryEntryAndExitButStaysOnlyOnce) {
    // The same tag is listed twice so that firing once per matching tag would show as a count of
    // 2.
    LoadGate(R"("useTag": true, "otherTags": ["Player", "Player"])");
    DriveThrough("Truck");
    EXPECT_EQ(counts.enter, 1) << "one event per entry, not one per matching tag";
    EXPECT_EQ(counts.exit, 1);
    DriveThrough("Truck");
    EXPECT_EQ(counts.enter, 2);
    EXPECT_EQ(counts.exit, 2);
    // Two visits of several physics steps each still give one stay event, while enter and exit
    // count both visits.
    EXPECT_EQ(counts.stay, 1);
    DriveThrough("Car");  // a tag that is not accepted
    EXPECT_EQ(counts.enter, 2);
    EXPECT_EQ(counts.exit, 2);
}

TEST_F(OnTriggerActionTest, UntaggedVolumeFiresEnterAndExitOnceForTheFirstObjectAndStayEveryStep) {
    LoadGate(R"("useTag": false)");
    // The car comes first and uses up the single enter event, so the truck's entry below adds
    // nothing.
    Place("Car", {0, 0, 0});
    EXPECT_EQ(counts.enter, 1);
    EXPECT_GE(counts.stay, 3) << "every physics step while inside";
    Place("Truck", {0, 0, 0});
    // The car also leaves first and takes the single exit event. The truck then goes to z = 10,
    // clear of the car.
    Place("Car", {20, 0, 0});
    Place("Truck", {20, 0, 10});
    EXPECT_EQ(counts.enter, 1);
    EXPECT_EQ(counts.exit, 1);
}

TEST_F(OnTriggerActionTest, TaggedEntryCanDeactivateTheFirstChildAndDestroyTheObject) {
    LoadGate(R"("useTag": true, "otherTags": ["Player"], "deActiveFirstChild": true)");
    Place("Truck", {0, 0, 0});
    EXPECT_FALSE(Find("Truck/Load")->active());

    // Loading again replaces the whole scene, so the truck and its load are back in their first
    // state.
    LoadGate(R"("useTag": true, "otherTags": ["Player"], "destroyOther": true)");
    Place("Truck", {0, 0, 0});
    EXPECT_EQ(Find("Truck"), nullptr);
    // The enter event still fires although the entering object is destroyed.
    EXPECT_EQ(counts.enter, 1);

    LoadGate(R"("useTag": false, "destroyOther": true, "deActiveFirstChild": true)");
    Place("Truck", {0, 0, 0});
    EXPECT_NE(Find("Truck"), nullptr) << "only tag mode removes or changes the entering object";
    EXPECT_TRUE(Find("Truck/Load")->active());
}

TEST_F(OnTriggerActionTest, ParkingHoldsTheVehicleOnTheSpotForTwoSecondsOfGameTime) {
    OnTriggerAction* gate = LoadGate(R"("useTag": false, "otherTransformForParking": "Truck")");
    RigidBody* body = Get<RigidBody>("Truck");
    body->constraints.rotationX = true;  // constraints from before are not restored
    // Parking moves and locks the truck inside the call, since the checks below run before any
    // frame does.
    gate->Parking(Find("Spot"));
    EXPECT_EQ(body->constraints, AxisLocks::All());
    Transform* truck = Find("Truck")->transform();
    EXPECT_EQ(truck->position(), Vector3(30, 0.5f, 7));
    EXPECT_NEAR(truck->euler().y, 90, 1e-3);

    // The game time adds up to 1 + 0.9 = 1.9 s, when the truck is still held, and 0.2 more passes
    // the 2 s. The 5 s at time scale 0 do not count.
    RunFor(1);
    Time::timeScale = 0;
    RunFor(5);
    Time::timeScale = 1;
    RunFor(0.9);
    EXPECT_EQ(body->constraints, AxisLocks::All());
    RunFor(0.2);
    EXPECT_TRUE(body->constraints.IsNone());
}

TEST_F(OnTriggerActionTest, ASecondParkingIsReleasedByTheFirstTimer) {
    OnTriggerAction* gate = LoadGate(R"("useTag": false, "otherTransformForParking": "Truck")");
    gate->Parking(Find("Spot"));
    RunFor(1);
    // This call comes at 1 s, so a hold of its own would last until 3 s. At 2.1 s the truck is
    // already free, because the timer of the first call ran out at 2 s.
    gate->Parking(Find("Spot"));
    RunFor(1.1);
    EXPECT_TRUE(Get<RigidBody>("Truck")->constraints.IsNone());
}

TEST_F(OnTriggerActionTest, AParkedVehicleIsReleasedWhateverHappensToTheSpot) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> toSpot;  // done to the parking component's object
    };
    const Case cases[] = {
        {"switched off", [](GameObject* gate) { gate->SetActive(false); }},
        {"destroyed", [](GameObject* gate) { Destroy(gate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnTriggerAction* gate = LoadGate(R"("useTag": false, "otherTransformForParking": "Truck")");
        // The body belongs to the truck, not to the gate, so the pointer stays valid after the
        // gate is destroyed.
        RigidBody* body = Get<RigidBody>("Truck");
        gate->Parking(Find("Spot"));
        // The gate is lost at 0.5 s. The checks at 1.9 s and 2.1 s show that the release depends
        // neither on the gate being active nor on its existence.
        RunFor(0.5);
        c.toSpot(Find("Gate"));
        RunFor(1.4);
        EXPECT_EQ(body->constraints, AxisLocks::All()) << "held for the whole 2 s";
        RunFor(0.2);
        EXPECT_TRUE(body->constraints.IsNone()) << "the release did not come";
    }
}

// A kinematic floor with the collision action and a crate that falls onto it.
std::string FloorScene(const std::string& floorFields, const std::string& crateTag) {
    // The floor's body is not marked kinematic here. The action has to make it so, or the floor
    // would fall like the crate. The fields are again raw JSON members and must not be empty.
    return R"({ "scene": "Floor", "objects": [
      { "name": "Floor", "components": [
          { "type": "BoxCollider", "size": [10, 1, 10] },
          { "type": "RigidBody" },
          { "type": "OnCollisionAction", )" +
           floorFields + R"( } ] },
      { "name": "Crate", "tag": ")" +
           crateTag + R"(", "position": [0, 2, 0],
        "components": [ { "type": "BoxCollider" }, { "type": "RigidBody", "mass": 1 } ] } ] })";
}

// Reuses the trigger counters for contacts: enter counts the begin of a contact and exit its end.
class OnCollisionActionTest : public OnTriggerActionTest {
protected:
    // Runs no frame itself, so the listeners are attached before the crate starts to fall.
    void LoadFloor(const std::string& fields, const std::string& tag) {
        counts = {};
        LoadScene(FloorScene(fields, tag));
        auto* floor = Get<OnCollisionAction>("Floor");
        floor->On_Collision.Listen([this] { ++counts.enter; });
        floor->On_Collision_Stay.Listen([this] { ++counts.stay; });
        floor->On_Collision_Exit.Listen([this] { ++counts.exit; });
    }
    // Gives at least two landings with a break between them, so an event that fired for each
    // contact would be counted more than once.
    void Bounce() {
        RunFor(1.5);                                      // falls and rests on the floor
        Get<RigidBody>("Crate")->SetVelocity({0, 6, 0});  // thrown up, lands again
        RunFor(2.5);
    }
};

TEST_F(OnCollisionActionTest, UntaggedContactFiresBeginAndEndOnceAndStayEveryStep) {
    LoadFloor(R"("useTag": false)", "Untagged");
    EXPECT_TRUE(Get<RigidBody>("Floor")->kinematic);
    Bounce();
    EXPECT_EQ(counts.enter, 1);
    EXPECT_EQ(counts.exit, 1);
    // Stay has no one-shot limit without a tag: it goes on for as long as the crate rests on the
    // floor.
    EXPECT_GE(counts.stay, 20);
}

TEST_F(OnCollisionActionTest, TaggedContactFiresOnlyItsBeginInTheComponentsLife) {
    LoadFloor(R"("useTag": true, "otherTags": ["Brick"])", "Brick");
    Bounce();
    EXPECT_EQ(counts.enter, 1);
    // The crate rests on the floor and leaves it again, yet with a matching tag neither the stay
    // nor the exit list fires.
    EXPECT_EQ(counts.stay, 0);
    EXPECT_EQ(counts.exit, 0);

    // With a tag that is not accepted even the begin stays silent, so the sum of all three counts
    // must be zero.
    LoadFloor(R"("useTag": true, "otherTags": ["Brick"])", "Fence");
    Bounce();
    EXPECT_EQ(counts.enter + counts.stay + counts.exit, 0);
}

}  // namespace
}  // namespace bm::test
