#include "tasks/OwnSlot.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/time/Tween.h"
#include "tasks/DragAndPlace.h"

namespace bm {

namespace {
constexpr float kHomeSeconds = 0.6f;
constexpr float kAbove = 5;       // metres above the piece the ray down starts
constexpr float kBefore = 0.05f;  // metres between a piece put before its slot and the slot
}  // namespace

void OwnSlot::Bind(TypeBuilder<OwnSlot>& t) {
    FIELD(t, slot);
    FIELD(t, reach);
    STATE(t, home);
    CALL(t, Dropped);
}

void OwnSlot::Started() { home = transform()->position(); }

void OwnSlot::Dropped() {
    auto* box = gameObject()->Find<BoxCollider>();
    if (box && !box->enabled()) return;  // placed already
    const Vector3 at = transform()->position();
    if (slot && slot->HasTag("Floor")) {
        const Vector3 middle = slot->transform()->position();
        if (std::hypot(at.x - middle.x, at.z - middle.z) <= reach) {
            auto* place = gameObject()->Find<DragAndPlace>();
            if (!place) {
                Log::Info("OwnSlot on " + gameObject()->Path() + ": no DragAndPlace to place the piece");
                return;
            }
            // Just before the slot (a slot is a unit box scaled to its size), where the piece's
            // forward ray meets it first: a ray from inside the slot would pass it by.
            const float before = slot->transform()->localScale().z * 0.5f + kBefore;
            transform()->SetPosition({middle.x, at.y, middle.z - before});
            place->FixedUpdateee();
            // The release that follows no longer finds the piece (its collider is off): its
            // highlight is put away here.
            place->DisableHighLighter(static_cast<int>(place->obj));
            return;
        }
    }
    // Let go on another free slot (a ray down from above it), or before one, where the next press
    // would snap it in (the first thing ahead of it): back to where it started.
    auto other = [&](const GameObject* g) { return g->HasTag("Floor") && g != slot.Get(); };
    bool wrong = false;
    for (const RayHit& h : Physics::CastRayAll(at + Vector3(0, kAbove, 0), Vector3(0, -1, 0), kAbove * 2))
        wrong = wrong || (h.gameObject != gameObject() && other(h.gameObject));
    for (const RayHit& h : Physics::CastRayAll(at, Vector3(0, 0, 1))) {
        if (h.gameObject == gameObject()) continue;
        wrong = wrong || other(h.gameObject);
        break;
    }
    if (wrong) Tweens::Move(transform(), home, kHomeSeconds);
}

}  // namespace bm
