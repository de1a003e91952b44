/*
 * Builds one course of the well out of a delivered brick. StartAnimation picks the course and its
 * template, then ConstructionMagic makes one copy per marker at the brick's position and sends the
 * copies off one after another. The routine started at the end waits for the flights, then hands
 * control back to Vortex and deactivates the brick. `delay` is shared along the way: it staggers
 * the flights and sets the length of the wait.
 */
#include "tasks/WellConstruction.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tween.h"
#include "tasks/ExtensionMethods.h"
#include "tasks/Vortex.h"

namespace bm {

namespace {
constexpr float kGrow = 0.5f;    // seconds a copy takes to reach its marker's scale
constexpr float kFlight = 0.2f;  // seconds a copy takes to reach its marker
constexpr float kSettle = 2;     // seconds after the last flight starts before the next brick
}  // namespace

void WellConstruction::Bind(TypeBuilder<WellConstruction>& t) {
    FIELD(t, otherParent);
    FIELD(t, placingPrefab);
    FIELD(t, timeToAdd);
    STATE(t, delay);
    STATE(t, timeToCallMissionDone);
    STATE(t, temp);
    STATE(t, total);
    STATE(t, current);
    CALL(t, StartAnimation);
    CALL(t, ConstructionMagic);
}

void WellConstruction::Started() {
    timeToCallMissionDone = 0;
    ExtensionMethods::SetTriggerOn(gameObject());
    if (auto* body = gameObject()->Find<RigidBody>()) body->kinematic = true;
}

void WellConstruction::StartAnimation() {
    temp = otherParent;
    GameObject* course = temp.Get();
    if (!course) {
        Log::Error("WellConstruction on " + gameObject()->Path() + ": otherParent is not set; nothing is built");
        return;
    }
    // Without a template of its own the course's first child serves as one. It remains a marker
    // too, so it is still counted and gets a copy.
    if (!placingPrefab && course->Child(0)) {
        placingPrefab = course->Child(0);
        placingPrefab->SetActive(true);
    }
    // Taken before any copy joins the course, so the loop below covers the markers and not the
    // copies it adds.
    total = static_cast<int>(course->children().size());
    Log::Info("Child Count Total : " + std::to_string(total));
    current = 0;
    orgScale = transform()->localScale();
    ConstructionMagic(0);
}

void WellConstruction::ConstructionMagic(int n) {
    GameObject* course = temp.Get();
    GameObject* prefab = placingPrefab.Get();
    if (!course) return;
    for (; n < total && course; ++n) {
        // The delay grows with each marker. Starting from 0 with timeToAdd 0.1, four copies leave
        // after 0.1, 0.2, 0.3 and 0.4 s.
        delay += timeToAdd;
        Tweens::Scale(transform(), orgScale, kGrow);
        GameObject* marker = course->Child(static_cast<size_t>(n));
        if (marker && prefab) {
            Transform* m = marker->transform();
            currentPos = m->position();
            currentRot = m->rotation();
            currentScale = m->localScale();
            GameObject* copy = World::Get().Clone(prefab, transform()->position(), currentRot);
            auto* from = marker->Find<MeshRenderer>();
            auto* to = copy->Find<MeshRenderer>();
            if (from && to && from->sharedMaterial()) to->SetSharedMaterial(from->sharedMaterial());
            // The copy has to share the marker's parent before it is scaled, because
            // `currentScale` is a local scale and gives the same size only under the same parent.
            copy->transform()->Reparent(course->transform(), true);
            copy->transform()->SetRotation(currentRot);
            // Only the move is delayed. The scaling starts at once, so later copies grow at the
            // brick's position while they wait to leave.
            for (int axis = 0; axis < 3; ++axis) Tweens::ScaleAxis(copy->transform(), axis, currentScale[axis], kGrow);
            Tweens::Move(copy->transform(), currentPos, kFlight).SetDelay(delay);
        }
        ++current;
    }
    delay += timeToAdd;
    // Only the renderer goes off here; the brick object stays active for the routine started
    // below.
    if (auto* r = gameObject()->Find<MeshRenderer>()) r->SetEnabled(false);
    // In the example of four copies `delay` ends at 0.5, so the wait is 2.5 s.
    timeToCallMissionDone = delay + kSettle;
    StartRoutine(WaitForComplete());
}

Routine WellConstruction::WaitForComplete() {
    co_await WaitSeconds{timeToCallMissionDone};
    if (Vortex* target = Vortex::instance.Get()) {
        // Cleared before the next brick is offered, so that a missed release of that brick sends
        // it back to its start.
        target->placed = false;
        target->EnableMat();
    }
    // Comes last, once the hand-over to Vortex is done. It also happens when there is no Vortex.
    gameObject()->SetActive(false);
    Log::Info("Mission Done Called from Well Construction");
}

}  // namespace bm
