#include "missions/OnTriggerAction.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Scheduler.h"

namespace bm {

namespace {
constexpr float kParkingHold = 2;  // seconds of game time a parked vehicle stays frozen
}

void OnTriggerAction::Bind(TypeBuilder<OnTriggerAction>& t) {
    FIELD(t, useTag);
    FIELD(t, deActiveFirstChild);
    FIELD(t, destroyOther);
    STATE(t, onceEnter);
    STATE(t, onceExit);
    FIELD(t, otherTags);
    FIELD(t, otherTransformForParking);
    FIELD(t, On_Trigger);
    FIELD(t, On_Trigger_Stay);
    FIELD(t, On_Trigger_Exit);
    CALL(t, Parking);
}

void OnTriggerAction::Created() {
    auto* box = gameObject()->Find<BoxCollider>();
    auto* body = gameObject()->Find<RigidBody>();
    if (!box) Log::Error("OnTriggerAction on " + gameObject()->Path() + ": no BoxCollider");
    if (!body) Log::Error("OnTriggerAction on " + gameObject()->Path() + ": no RigidBody");
    if (box) box->isTrigger = true;
    if (body) body->kinematic = true;
}

const std::string* OnTriggerAction::AcceptedTag(const GameObject* go) const {
    for (const std::string& tag : otherTags)
        if (go->HasTag(tag)) return &tag;
    return nullptr;
}

void OnTriggerAction::TriggerEntered(Collider& other) {
    Ref<GameObject> go(other.gameObject());
    if (useTag) {
        if (!AcceptedTag(go.Get())) return;
        // No one-shot guard here: every entry of an accepted object fires again.
        On_Trigger.Fire();
        if (!go) return;
        if (destroyOther) Destroy(go.Get());
        if (deActiveFirstChild && go->Child(0)) go->Child(0)->SetActive(false);
        return;
    }
    if (onceEnter) {
        onceEnter = false;
        On_Trigger.Fire();
    }
}

void OnTriggerAction::TriggerStayed(Collider& other) {
    if (useTag) {
        if (AcceptedTag(other.gameObject()) && onceEnter) {
            onceEnter = false;
            On_Trigger_Stay.Fire();
        }
        return;
    }
    On_Trigger_Stay.Fire();
}

void OnTriggerAction::TriggerExited(Collider& other) {
    if (useTag) {
        if (AcceptedTag(other.gameObject())) On_Trigger_Exit.Fire();
        return;
    }
    if (onceExit) {
        onceExit = false;
        On_Trigger_Exit.Fire();
    }
}

void OnTriggerAction::Parking(GameObject* parkTransform) {
    GameObject* vehicle = otherTransformForParking.Get();
    RigidBody* body = vehicle ? vehicle->Find<RigidBody>() : nullptr;
    if (!body) {
        Log::Error("OnTriggerAction on " + gameObject()->Path() + ": the parked vehicle has no RigidBody");
        return;
    }
    if (!parkTransform) {
        Log::Error("OnTriggerAction on " + gameObject()->Path() + ": Parking needs a parking spot");
        return;
    }
    body->constraints = AxisLocks::All();
    vehicle->transform()->SetPosition(parkTransform->transform()->position());
    vehicle->transform()->SetEuler(parkTransform->transform()->euler());
    // Each call has its own release; the first one to end frees the vehicle. The release belongs
    // to the vehicle, not to this spot: a spot switched off or removed within the hold must not
    // leave the vehicle frozen for good. It ends only with the vehicle itself.
    Ref<RigidBody> parked(body);
    Scheduler::Get().ScheduleFunction(vehicle, kParkingHold, [parked] {
        if (parked) parked->constraints = AxisLocks::None();
    });
}

}  // namespace bm
