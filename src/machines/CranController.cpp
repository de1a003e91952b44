/*
 * Works a crane's jib, trolley and rope from three input axes, one small step per fixed physics
 * step. FixedStep keeps a set order: hang the hook, read the axes, slew, run the trolley, then set
 * the rope. Part stands before the use of each reference and logs a missing one once, through that
 * field's own flag. `yAxis` is taken from the rope's scale at the start; from then on it is the
 * master value and the scale is written from it.
 */
#include "machines/CranController.h"

#include <charconv>
#include <cmath>
#include <string>

#include "machines/MobileCrane.h"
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

// A float in its shortest decimal form ("0.38", "5.0199995").
std::string Decimal(float v) {
    // The shortest form of a float needs far fewer than 32 characters, so the result's error code
    // is not looked at. to_chars writes no terminator; r.ptr marks the end.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

void CranController::Bind(TypeBuilder<CranController>& t) {
    FIELD(t, rotatPart);
    FIELD(t, scrollPart);
    FIELD(t, minRotatePart);
    FIELD(t, maxRotatePart);
    FIELD(t, minRopExtension);
    FIELD(t, maxRopExtension);
    FIELD(t, StateRotatPart);
    FIELD(t, StateScroll);
    FIELD(t, stateRope);
    FIELD(t, rope);
    FIELD(t, hook);
    FIELD(t, hookPosition);
    STATE(t, angle);
    STATE(t, yAxis);
}

Transform* CranController::Part(Transform* part, const char* field, bool& told) {
    if (part) return part;
    if (!told)
        Log::Error("CranController on " + gameObject()->Path() + ": " + field +
                   " is not set; its control does nothing");
    told = true;
    return nullptr;
}

void CranController::Started() {
    // The rope goes on from the length it has in the scene; without a rope the value stays at 1.
    if (GameObject* r = rope.Get()) yAxis = r->transform()->localScale().y;
}

void CranController::FixedStep() {
    // The hook first: it hangs where the rope ended after the previous step.
    GameObject* h = hook.Get();
    // Fetched before the test below, so a missing hookPosition is reported even when the hook is
    // missing too.
    Transform* at = Part(hookPosition.Get(), "hookPosition", hookPositionTold);
    if (Part(h ? h->transform() : nullptr, "hook", hookTold) && at) h->transform()->SetPosition(at->position());

    StateRotatPart = Step("StateRotatPart");
    StateScroll = Step("StateScroll");
    stateRope = Step("Rope");

    if (StateRotatPart == -1 || StateRotatPart == 1) {
        if (Transform* jib = Part(rotatPart.Get(), "rotatPart", rotatPartTold)) {
            Vector3 e = jib->localEuler();
            // The limits are compared with the wrapped yaw, but the step is applied to e.y as
            // read. As the test comes before the step, the jib can end up to 0.1 past a limit:
            // with a maximum of 90, 89.95 still moves to 90.05.
            angle = MobileCrane::Wrap(e.y);
            if (StateRotatPart == -1 && angle > minRotatePart) jib->SetLocalEuler({e.x, e.y - 0.1f, e.z});
            if (StateRotatPart == 1 && angle < maxRotatePart) jib->SetLocalEuler({e.x, e.y + 0.1f, e.z});
        }
    }

    if (StateScroll == -1 || StateScroll == 1) {
        if (Transform* trolley = Part(scrollPart.Get(), "scrollPart", scrollPartTold)) {
            const float z = trolley->localPosition().z;
            const float travel = 1 * Time::fixedStepTime;
            if (StateScroll == -1) {
                // The stop is a double and 0.4 as a float is slightly larger than it, so a trolley
                // at exactly 0.4f still takes one more step inwards.
                if (static_cast<double>(z) <= kTrolleyIn) {
                    Log::Info("negative side" + Decimal(z));
                    return;  // against the stop: the rope waits too
                }
                trolley->Translate({0, 0, -travel});
            } else {
                if (static_cast<double>(z) >= kTrolleyOut) {
                    Log::Info("positive side" + Decimal(z));
                    return;
                }
                trolley->Translate({0, 0, travel});
            }
        }
    }

    if (stateRope == -1 || stateRope == 1) {
        GameObject* r = rope.Get();
        if (!Part(r ? r->transform() : nullptr, "rope", ropeTold)) return;
        bool changed = false;
        // -1 lengthens the rope and +1 shortens it. The limit is tested before the step, so
        // `yAxis` can pass it by up to 0.01.
        if (stateRope == -1 && yAxis < maxRopExtension) {
            yAxis += 0.01f;
            changed = true;
        } else if (stateRope == 1 && yAxis > minRopExtension) {
            yAxis -= 0.01f;
            changed = true;
        }
        if (changed) {
            Vector3 s = r->transform()->localScale();
            // The scale never goes negative, even if the limits let `yAxis` fall below 0: -0.2 is
            // written as 0.2.
            r->transform()->SetLocalScale({s.x, std::fabs(yAxis), s.z});
        }
    }
}

}  // namespace bm
