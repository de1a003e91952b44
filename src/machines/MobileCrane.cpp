/*
 * Moves a crane's boom, inner boom, rope and turntable in fixed increments, driven by four input
 * axes. Each physics step, FixedStep passes every axis through Step to its control, which tests
 * its limit and then moves its part. Hook and rope are adjusted last, because they depend on where
 * the controls left the boom. The rope's length is kept in yAxis, while the other parts are read
 * back from their transforms each time.
 */
#include "machines/MobileCrane.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
// A control reads its axis truncated toward zero: only a fully held axis moves a part.
// Without the player's control (a talk, the level's end) no control moves anything.
int Step(const char* axis) { return Input::PlayerHasControl() ? static_cast<int>(Input::AxisValue(axis)) : 0; }
}  // namespace

void MobileCrane::Bind(TypeBuilder<MobileCrane>& t) {
    FIELD(t, rotatPart);
    FIELD(t, maxRotatePart);
    FIELD(t, minRotatePart);
    FIELD(t, bigPart);
    FIELD(t, innerPart);
    FIELD(t, rope);
    FIELD(t, hookPos);
    FIELD(t, hook);
    FIELD(t, bigPartMax);
    FIELD(t, bigPartMin);
    FIELD(t, maxOutInnerPart);
    FIELD(t, minInnerPart);
    FIELD(t, ropeExtensionMaxValue);
    FIELD(t, ropeExtensionMinValue);
    FIELD(t, angle);
    STATE(t, yAxis);
    CALL(t, BigPartUpDown);
    CALL(t, InnerPartMove);
    CALL(t, RopeControl);
    CALL(t, RotateControl);
}

// The caller passes a separate flag for each part, so a missing hook is logged once and not at
// every step, and a missing rope still gets its own message.
Transform* MobileCrane::Part(const Ref<Transform>& part, const char* field, bool& told) {
    if (Transform* t = part.Get()) return t;
    if (!told)
        Log::Error("MobileCrane on " + gameObject()->Path() + ": " + field + " is not set; its control does nothing");
    told = true;
    return nullptr;
}

void MobileCrane::Started() {
    // Starting from the scale set in the scene keeps the rope from jumping at its first change.
    if (Transform* r = rope.Get()) yAxis = r->localScale().y;
}

void MobileCrane::FixedStep() {
    BigPartUpDown(Step("BigPart"));
    InnerPartMove(Step("InnerPart"));
    RopeControl(Step("Rope"));
    RotateControl(Step("StateRotatPart"));
    Transform* h = Part(hook, "hook", hookTold);
    Transform* at = Part(hookPos, "hookPos", hookPosTold);
    if (h && at) h->SetPosition(at->position());
    // Turned back by the boom's pitch, the rope hangs straight down whatever the boom does.
    Transform* r = rope.Get();
    // Neither rope nor boom goes through Part here, so a missing one is reported only when its own
    // control is used.
    Transform* boom = bigPart.Get();
    if (r && boom) r->SetLocalEuler({-boom->localEuler().x, 0, 0});
}

void MobileCrane::BigPartUpDown(int n) {
    // Leaving before the lookup also means that an unset boom is not reported until its control is
    // used.
    if (n != -1 && n != 1) return;
    Transform* boom = Part(bigPart, "bigPart", bigPartTold);
    if (!boom) return;
    Vector3 e = boom->localEuler();
    // A reading of 350 becomes -10, so it can be compared with signed limits.
    angle = Wrap(e.x);
    // The limit is tested before the step, so the boom may end one step past it.
    if (n == -1 && angle > bigPartMin) boom->SetLocalEuler(e - bigPartRot);
    if (n == 1 && angle < bigPartMax) boom->SetLocalEuler(e + bigPartRot);
}

void MobileCrane::InnerPartMove(int n) {
    if (n != -1 && n != 1) return;
    Transform* inner = Part(innerPart, "innerPart", innerPartTold);
    if (!inner) return;
    const float z = inner->localPosition().z;
    // With a fixed step of 0.02 s this is 0.04 units per step.
    const float travel = 2 * Time::fixedStepTime;
    if (n == 1 && z < maxOutInnerPart) {
        inner->Translate({0, 0, travel});
        Log::Info("Moving Forward");
    } else if (n == -1 && z > minInnerPart) {
        inner->Translate({0, 0, -travel});
        Log::Info("Moving Backward");
    }
}

void MobileCrane::RopeControl(int n) {
    if (n != -1 && n != 1) return;
    Transform* r = Part(rope, "rope", ropeTold);
    if (!r) return;
    bool changed = false;
    // The limit is tested before the step: with a maximum of 5, a value of 4.95 still grows to
    // 5.05.
    if (n == -1 && yAxis < ropeExtensionMaxValue) {
        yAxis += 0.1f;
        changed = true;
    } else if (n == 1 && yAxis > ropeExtensionMinValue) {
        yAxis -= 0.1f;
        changed = true;
    }
    // The scale stays positive even if yAxis drops below zero. The x and z scales are written as
    // 1, whatever the scene had.
    if (changed) r->SetLocalScale({1, std::fabs(yAxis), 1});
}

void MobileCrane::RotateControl(int n) {
    if (n != -1 && n != 1) return;
    Transform* turntable = Part(rotatPart, "rotatPart", rotatPartTold);
    if (turntable) {
        Vector3 e = turntable->localEuler();
        // BigPartUpDown writes the same field earlier in the step, so when both controls are held
        // it ends up holding the yaw.
        angle = Wrap(e.y);
        if (n == -1 && angle > minRotatePart) turntable->SetLocalEuler({e.x, e.y - 1, e.z});
        if (n == 1 && angle < maxRotatePart) turntable->SetLocalEuler({e.x, e.y + 1, e.z});
    }
    // Logged for each step the control is held, even with the turntable unset or at its limit.
    Log::Info("........Rotate Control : " + std::to_string(n));
}

}  // namespace bm
