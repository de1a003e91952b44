#include "missions/Mission9AI.h"

#include "missions/MissionAI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"
#include "tasks/ExtensionMethods.h"

namespace bm {

namespace {
// Has to be longer than kPoleFlies, or the second step would take the first pole again, and longer
// than kArmBack, so that the left bool is false before the right one is set.
constexpr float kSecondPole = 3;  // seconds from the start of the sequence to the second pole
// Leaves time for the second pole, which starts at 3 + 1 = 4 s and lands at 5 s.
constexpr float kHandBack = 6;    // seconds to the truck's release and the objective
constexpr float kPoleFlies = 1;   // seconds from hanging a pole to its flight
constexpr float kArmBack = 1.5f;  // seconds the arm's swing bool stays true
constexpr float kFlight = 1;      // seconds a pole takes to its spot
}  // namespace

void Mission9AI::Bind(TypeBuilder<Mission9AI>& t) {
    FIELD(t, quads);
    FIELD(t, lighPolesinTruck);
    FIELD(t, lightPolesOnRoad);
    FIELD(t, asphaltMaterial);
    FIELD(t, crane);
    FIELD(t, craneAnimator);
    FIELD(t, hookTransform);
    FIELD(t, groundPoleParent);
    FIELD(t, zero);
    STATE(t, total);
    STATE(t, current);
    STATE(t, currentPole);
    CALL(t, Mission9Done);
    CALL(t, PlaceAnimation);
    CALL(t, PlaceLeft);
    CALL(t, PlaceRight);
    CALL(t, FreezVehicle);
    CALL(t, UnFreezeVehicle);
}

void Mission9AI::Created() { instance = this; }

void Mission9AI::Started() {
    total = static_cast<int>(World::Get().FindAllWithTag("ARoad").size()) - 1;
    current = 0;
    currentPole = 0;
    for (auto it = quads.rbegin(); it != quads.rend(); ++it) {
        if (!*it) continue;
        Transform* q = it->Get();
        if (q->ChildCount() > 0) q->Child(0)->gameObject()->SetActive(false);
        ExtensionMethods::ChangeMaterial(q->gameObject(), asphaltMaterial);
    }
}

void Mission9AI::Mission9Done() {
    // Tested first: the report that reaches the count finishes the objective, with no bar call;
    // a count of none finishes at the first report.
    if (current >= total) {
        MissionAI::instance->MissionDone();
        return;
    }
    // The pieces painted so far, this one included (the count is one short of the pieces), as a
    // share of the whole level: the poles that follow are its later objectives.
    MissionAI::ShowPieces(current + 1, total + 1);
    ++current;
}

// The truck is frozen before the first pole is hung. Both timers hold a Ref and test it, so they
// do nothing once the component is gone. The release does not depend on the poles: it comes at 6 s
// even if both were skipped.
void Mission9AI::PlaceAnimation() {
    FreezVehicle();
    PlaceLeft();
    Tweens::Timer(this, kSecondPole).OnComplete([self = Ref<Mission9AI>(this)] {
        if (self) self->PlaceRight();
    });
    Tweens::Timer(this, kHandBack).OnComplete([self = Ref<Mission9AI>(this)] {
        if (self) self->UnFreezeVehicle();
    });
}

void Mission9AI::PlaceLeft() { Place("PlaceLeft"); }
void Mission9AI::PlaceRight() { Place("PlaceRight"); }

bool Mission9AI::HasPole(int k, const std::string& step) {
    // The range tests come first, so neither list is indexed out of bounds; an empty reference
    // counts as a missing pole too.
    bool ok = k >= 0 && k < static_cast<int>(lighPolesinTruck.size()) &&
              k < static_cast<int>(lightPolesOnRoad.size()) && lighPolesinTruck[k] && lightPolesOnRoad[k];
    if (!ok)
        Log::Error("Mission9AI on " + gameObject()->Path() + ": " + step + " needs light pole " + std::to_string(k) +
                   " on the truck and on the road, and the scene has " + std::to_string(lighPolesinTruck.size()) +
                   " and " + std::to_string(lightPolesOnRoad.size()) + "; the pole is skipped");
    return ok;
}

void Mission9AI::Place(const std::string& side) {
    if (!HasPole(currentPole, side)) return;
    ActionSound::Play(gameObject(), "hook");  // the crane takes the pole off the bed
    Transform* pole = lighPolesinTruck[currentPole].Get();
    pole->Reparent(hookTransform.Get(), true);
    pole->SetLocalPosition(zero);
    if (craneAnimator) craneAnimator->SetBool(side, true);
    Ref<Mission9AI> self(this);
    Tweens::Timer(this, kPoleFlies).OnComplete([self, side] {
        if (!self || !self->HasPole(self->currentPole, side)) return;
        self->MovePole(self->lighPolesinTruck[self->currentPole].Get(),
                       self->lightPolesOnRoad[self->currentPole].Get());
    });
    Tweens::Timer(this, kArmBack).OnComplete([self, side] {
        if (self && self->craneAnimator) self->craneAnimator->SetBool(side, false);
    });
}

void Mission9AI::MovePole(Transform* poleFromTruck, Transform* poleOnRoad) {
    poleFromTruck->Reparent(groundPoleParent.Get(), true);
    ActionSound::Play(gameObject(), "place");
    Tweens::LocalMove(poleFromTruck, poleOnRoad->position(), kFlight).SetEase(Ease::Linear);
    Tweens::LocalRotate(poleFromTruck, poleOnRoad->euler(), kFlight).SetEase(Ease::Linear);
    Tweens::Scale(poleFromTruck, poleOnRoad->localScale(), kFlight).SetEase(Ease::Linear);
    ++currentPole;
}

void Mission9AI::FreezVehicle() {
    if (!crane) return;
    if (auto* rb = crane->Find<RigidBody>()) rb->constraints = AxisLocks::All();
    if (auto* v = crane->Find<VehicleController>()) v->SetCanControl(false);
}

void Mission9AI::UnFreezeVehicle() {
    if (crane) {
        if (auto* rb = crane->Find<RigidBody>()) rb->constraints = AxisLocks::None();
        if (auto* v = crane->Find<VehicleController>()) v->SetCanControl(true);
    }
    MissionAI::instance->MissionDone();
}

}  // namespace bm
