#include "machines/ExcavatorControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bm {

namespace {
constexpr float kJointStep = 0.3f;   // degrees per physics step of the body, boom and fore-arm
constexpr float kBucketStep = 1.0f;  // degrees per physics step of the bucket

// Only a fully deflected control moves a joint: the reading truncated toward zero.
// Without the player's control (a talk, the level's end) no control moves anything.
int Deflection(const char* axis) { return Input::PlayerHasControl() ? static_cast<int>(Input::AxisValue(axis)) : 0; }
}  // namespace

void ExcavatorControl::Bind(TypeBuilder<ExcavatorControl>& t) {
    FIELD(t, body);
    FIELD(t, lBow);
    FIELD(t, arm);
    FIELD(t, hand);
    FIELD(t, minBody);
    FIELD(t, maxBody);
    FIELD(t, minLBow);
    FIELD(t, maxLBow);
    FIELD(t, minArm);
    FIELD(t, maxArm);
    FIELD(t, minHand);
    FIELD(t, maxHand);
    STATE(t, StateBody);
    STATE(t, StateLBow);
    STATE(t, StateArm);
    STATE(t, StateHand);
    STATE(t, angle);
}

void ExcavatorControl::FixedStep() {
    StateBody = Deflection("ExcvatorBody");
    StateLBow = Deflection("ExcvatorArm");
    StateArm = Deflection("ExcvatorForeArm");
    StateHand = Deflection("ExcvatorHand");
    Move(body.Get(), StateBody, 1, kJointStep, minBody, maxBody);
    Move(lBow.Get(), StateLBow, 2, kJointStep, minLBow, maxLBow);
    Move(arm.Get(), StateArm, 2, kJointStep, minArm, maxArm);
    Move(hand.Get(), StateHand, 2, kBucketStep, minHand, maxHand);
}

void ExcavatorControl::Move(GameObject* joint, int state, int axis, float step, float min, float max) {
    if (state == 0 || !joint) return;
    Transform* t = joint->transform();
    Vector3 e = t->localEuler();
    float& c = axis == 1 ? e.y : e.z;
    angle = c > 180 ? c - 360 : c;
    // The limit is tested before the step, so a joint may end one step past it; it can then only
    // move back.
    if (state < 0 && angle > min)
        c -= step;
    else if (state > 0 && angle < max)
        c += step;
    else
        return;
    t->SetLocalEuler(e);
}

}  // namespace bm
