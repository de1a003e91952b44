/*
 * Lets objects snap into slots and highlights the one under the pointer. Each instance runs
 * Frame() by itself, so one press makes every object test its own slot through FixedUpdateee(),
 * while PointedObject() finds the single object that was pressed, often a different instance. The
 * marker call therefore goes to the object that was hit and uses that object's parentObj. A
 * successful snap starts WaitEND(), which reports to the mission.
 */
#include "tasks/DragAndPlace.h"

#include <string>

#include "missions/MissionAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"

namespace bm {

namespace {
constexpr float kPointerReach = 100;  // metres the pointer ray reaches
constexpr float kSnapSeconds = 1;
// Counted from the start of the snap, so the objective finishes 2 seconds after the object has
// settled.
constexpr float kObjectiveAfter = 3;

// The kind of a draggable object by its name; false for any other name.
bool KindOf(const std::string& name, Objects& kind) {
    // The position in this list is the enum value, so the order must follow Objects: "Golf" is at
    // index 2 and gives _Object3. Names must match exactly.
    static const char* const kNames[] = {"Bat", "Board", "Golf", "Weight"};
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) {
            kind = static_cast<Objects>(i);
            return true;
        }
    return false;
}
}  // namespace

void DragAndPlace::Bind(TypeBuilder<DragAndPlace>& t) {
    FIELD(t, obj);
    FIELD(t, camera);
    FIELD(t, parentObj);
    CALL(t, FixedUpdateee);
    CALL(t, EnableHighLighter);
    CALL(t, DisableHighLighter);
}

void DragAndPlace::Frame() {
    if (!Input::PlayerHasControl()) return;  // the level is over: nothing more is picked
    if (Input::GetPointerDown()) {
        FixedUpdateee();
        // Left unset here; PointedObject() fills it before it returns an object, so it is read
        // only inside the branch.
        Objects kind;
        if (DragAndPlace* hit = PointedObject(kind)) {
            obj = kind;
            hit->EnableHighLighter(static_cast<int>(obj));
        }
    }
    if (Input::GetPointerUp()) {
        Objects kind;
        if (DragAndPlace* hit = PointedObject(kind)) {
            obj = kind;
            hit->DisableHighLighter(static_cast<int>(obj));
        }
    }
}

DragAndPlace* DragAndPlace::PointedObject(Objects& kind) {
    if (!camera) return nullptr;
    RayHit hit;
    if (!Physics::CastRay(camera->ScreenPointToRay(Input::PointerPosition()), hit, kPointerReach)) return nullptr;
    // The name is checked on the very object that was hit, so a collider on a differently named
    // child does not count.
    if (!KindOf(hit.gameObject->name, kind)) return nullptr;
    auto* other = hit.gameObject->Find<DragAndPlace>();
    if (!other) Log::Info("DragAndPlace: " + hit.gameObject->Path() + " has no DragAndPlace to highlight");
    return other;
}

void DragAndPlace::FixedUpdateee() {
    // The ray starts at the object's own position, inside its own collider: that one is passed over.
    RayHit slot;
    bool found = false;
    for (const RayHit& h : Physics::CastRayAll(transform()->position(), Vector3(0, 0, 1))) {
        // Only the first hit other than the object itself is considered. If that one is not tagged
        // "Floor", nothing snaps, even when a slot comes later in the list.
        if (h.gameObject == gameObject()) continue;
        slot = h;
        found = true;
        break;
    }
    if (!found || !slot.gameObject->HasTag("Floor")) return;
    Transform* target = slot.transform;
    Tweens::Move(transform(), target->position(), kSnapSeconds);
    Tweens::Scale(transform(), target->localScale(), kSnapSeconds).SetEase(Ease::InBounce);
    Tweens::Rotate(transform(), target->euler(), kSnapSeconds);
    // Marks the slot as taken: another object whose ray meets it now fails the tag check above.
    slot.gameObject->tag = "Untagged";
    ActionSound::Play(gameObject(), "place");
    if (auto* r = slot.gameObject->Find<MeshRenderer>()) r->SetEnabled(false);
    // With its box off, the placed object can no longer be hit through that collider by the
    // pointer ray.
    if (auto* box = gameObject()->Find<BoxCollider>()) box->SetEnabled(false);
    StartRoutine(WaitEND());
}

Routine DragAndPlace::WaitEND() {
    co_await WaitSeconds{kObjectiveAfter};
    if (auto* mission = World::Get().FindInScenes<MissionAI>()) {
        mission->MissionDone();
    } else {
        Log::Info("DragAndPlace on " + gameObject()->Path() + ": no MissionAI in the scene to report to");
    }
}

void DragAndPlace::EnableHighLighter(int ob) { Marker(ob, true); }

void DragAndPlace::DisableHighLighter(int o) { Marker(o, false); }

void DragAndPlace::Marker(int kind, bool show) {
    // The range covers all five Objects values, although KindOf() yields only 0 to 3. Other
    // numbers are ignored without a log line.
    if (kind < 0 || kind > 4) return;
    if (!parentObj) {
        Log::Info("DragAndPlace on " + gameObject()->Path() + ": no parentObj with the highlight markers");
        return;
    }
    // Marker names count from 1 and kinds from 0, so kind 2 looks for "_Object3". Only direct
    // children of parentObj are searched.
    const std::string name = "_Object" + std::to_string(kind + 1);
    for (auto& child : parentObj->gameObject()->children())
        if (child->name == name) {
            child->SetActive(show);
            return;
        }
    Log::Info("DragAndPlace on " + gameObject()->Path() + ": no marker " + name + " under " +
              parentObj->gameObject()->Path());
}

}  // namespace bm
