/*
 * Sets one animator parameter true and the other listed ones false, then leaves a delayed check
 * running on the owner. The check reads the owner's flag through a pointer, so a stop request made
 * after the switch still reaches it. Path speed is handled apart from the states, through the
 * follower on the animator's own object. A missing animator or follower ends a call without effect
 * on the animal.
 */
#include "machines/AnimationSwitch.h"

#include <cstdio>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/PathFollower.h"

namespace bm {

namespace {
constexpr float kCheckAfter = 2;  // seconds after a switch at which a stopped animation is switched off

std::string Describe(Component& owner) { return owner.TypeName() + " on " + owner.gameObject()->Path(); }
}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<std::string>& AnimationSwitch::DefaultStates() {
    static const std::vector<std::string> states{"Idle", "Walk", "Run", "Attack", "Jump", "Bite", "NearCage"};
    return states;
}

bool AnimationSwitch::Given(Component& owner, Animator* anim) {
    if (anim) return true;
    Log::Info(Describe(owner) + ": no animator to switch");
    return false;
}

void AnimationSwitch::Activate(Component& owner, bool& animating, const std::vector<std::string>& states,
                               Animator* anim, const std::string& stateToActive) {
    if (!Given(owner, anim)) return;
    animating = true;
    for (const std::string& name : states) {
        if (name == stateToActive) {
            anim->SetBool(name, true);
            Log::Info("Start " + name);
        } else {
            anim->SetBool(name, false);
        }
    }
    // Earlier checks are not cancelled. With Walk at 0 s, Run at 1 s and a stop at 2.5 s, Walk's
    // check at 2 s does nothing and Run's at 3 s turns "Run" off.
    owner.StartRoutine(CheckLater(anim, stateToActive, &animating));
}

// The state is taken by value because the routine resumes long after the caller's string may be
// gone; the `Ref` is tested again after the wait for the same reason.
Routine AnimationSwitch::CheckLater(Ref<Animator> anim, std::string state, const bool* animating) {
    co_await WaitSeconds{kCheckAfter};
    // The flag belongs to the routine's owner, which outlives the routine.
    if (!*animating && anim) anim->SetBool(state, false);
}

void AnimationSwitch::DeActivate(Component& owner, Animator* anim, const std::string& state) {
    if (Given(owner, anim)) anim->SetBool(state, false);
}

void AnimationSwitch::SetSpeed(Component& owner, Animator* anim, float speed) {
    if (!anim) return;  // told by the switch already
    auto* follower = anim->gameObject()->Find<PathFollower>();
    if (!follower) {
        // "%g" keeps the figure short: 1.5 prints as "1.5" and 3 as "3", without trailing zeros.
        char figure[32];
        std::snprintf(figure, sizeof figure, "%g", speed);
        Log::Info(Describe(owner) + ": " + anim->gameObject()->Path() + " has no path follower; speed " + figure +
                  " not set");
        return;
    }
    follower->SetSpeed(speed);
}

void AnimationSwitch::RemoveFollower(Component& owner, Animator* anim) {
    if (!anim) return;
    if (auto* follower = anim->gameObject()->Find<PathFollower>()) {
        follower->SetSpeed(0);
        follower->SetEnabled(false);  // stands still from now on, also in the rest of this frame
        Destroy(follower);
    }
}

void AnimationSwitch::DelayedCall(Component& owner, std::function<void()> action, float time) {
    // Calling an empty std::function throws, so it is dropped here, before either path can reach
    // it.
    if (!action) return;
    if (time <= 0) {
        action();
        return;
    }
    owner.StartRoutine(DelayedExec(std::move(action), time));
}

// The routine owns its copy of the action, but whatever the action captures by pointer or
// reference must stay valid until the wait ends.
Routine AnimationSwitch::DelayedExec(std::function<void()> action, float time) {
    co_await WaitSeconds{time};
    action();
}

}  // namespace bm
