/*
 * Turns an animal's parameterless event calls into animator switches and path speeds. The named
 * methods go through Switch, which finds the animator and hands it to AnimationSwitch together
 * with this component's state list and animating flag. That flag is shared by all switches made
 * here, so one stop request counts for each check still pending.
 */
#include "machines/AnimalsAnimator_SWS.h"

#include "machines/AnimationSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace bm {

void AnimalsAnimator_SWS::Bind(TypeBuilder<AnimalsAnimator_SWS>& t) {
    FIELD(t, animationStates);
    STATE(t, isAnimating);
    CALL(t, Idle);
    CALL(t, Walk);
    CALL(t, Run);
    CALL(t, Attack);
    CALL(t, Jump);
    CALL(t, Bite);
    CALL(t, NearCage);
    CALL(t, Swim);
    CALL(t, Captured);
    CALL(t, StopCurrentAnimation);
    CALL(t, AnimationActive);
    CALL(t, AnimationDeActive);
}

// An animal that swims has to list "Swim" itself, since the default states lack it.
void AnimalsAnimator_SWS::Created() {
    if (animationStates.empty()) animationStates = AnimationSwitch::DefaultStates();
}

void AnimalsAnimator_SWS::Started() { Anim(); }

Animator* AnimalsAnimator_SWS::Anim() {
    // Taken when the scene starts; a switch fired earlier (by a waypoint event of the first frame)
    // takes it then.
    if (!anim) anim = gameObject()->Find<Animator>();
    // Only the message is limited to once; the lookup repeats on each call while no animator is
    // held, so one added later is still found.
    if (!anim && !missingTold) {
        Log::Info("AnimalsAnimator_SWS on " + gameObject()->Path() + ": no Animator on the animal");
        missingTold = true;
    }
    return anim.Get();
}

void AnimalsAnimator_SWS::Switch(const std::string& state) {
    if (Animator* a = Anim()) AnimationActive(a, state);
}

void AnimalsAnimator_SWS::Switch(const std::string& state, float speed) {
    Animator* a = Anim();
    if (!a) return;
    AnimationActive(a, state);
    AnimationSwitch::SetSpeed(*this, a, speed);
}

void AnimalsAnimator_SWS::Idle() { Switch("Idle", 0); }
void AnimalsAnimator_SWS::Walk() { Switch("Walk", 1.5f); }
void AnimalsAnimator_SWS::Run() { Switch("Run", 3); }
void AnimalsAnimator_SWS::Attack() { Switch("Attack", 3); }
void AnimalsAnimator_SWS::Jump() { Switch("Jump"); }
void AnimalsAnimator_SWS::Bite() { Switch("Bite", 0); }
void AnimalsAnimator_SWS::NearCage() { Switch("NearCage"); }
void AnimalsAnimator_SWS::Swim() { Switch("Swim"); }

// Idle comes first because it sets the speed through the follower; with the follower already gone
// it would only log that there is none.
void AnimalsAnimator_SWS::Captured() {
    Idle();
    AnimationSwitch::RemoveFollower(*this, Anim());
}

// Walk at 0 s and a stop at 1 s turn "Walk" off at 2 s. A new switch in between raises the flag
// again and cancels the stop.
void AnimalsAnimator_SWS::StopCurrentAnimation() { isAnimating = false; }

// The animator may be another object's, but the state list and the flag are still this
// component's.
void AnimalsAnimator_SWS::AnimationActive(Animator* animator, const std::string& stateToActive) {
    AnimationSwitch::Activate(*this, isAnimating, animationStates, animator, stateToActive);
}

void AnimalsAnimator_SWS::AnimationDeActive(Animator* animator, const std::string& stateToActive) {
    AnimationSwitch::DeActivate(*this, animator, stateToActive);
}

void AnimalsAnimator_SWS::DelayedCall(std::function<void()> a, float time) {
    AnimationSwitch::DelayedCall(*this, std::move(a), time);
}

}  // namespace bm
