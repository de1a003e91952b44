/*
 * Turns calls from scene events into animation switches, most of the work being done by
 * AnimationSwitch. The named actions go through one of the two Switch overloads into
 * LionAnimationActive, which passes on the shared flag and the state list; the overload with a
 * speed then sets that too. The list is filled in Created, so a derived class that overrides
 * Created has to call this one.
 */
#include "machines/LionLevelScript.h"

#include "machines/AnimationSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "shell/ActionSound.h"

namespace bm {

void LionLevelScript::Bind(TypeBuilder<LionLevelScript>& t) {
    STATE(t, isLionAnimating);
    CALL(t, LionIdle);
    CALL(t, LionWalk);
    CALL(t, LionRun);
    CALL(t, LionAttack);
    CALL(t, LionJump);
    CALL(t, LionBite);
    CALL(t, LionNearCage);
    CALL(t, LionCaptured);
    CALL(t, StopLionCurrentAnimation);
    CALL(t, LionAnimationActive);
    CALL(t, LionAnimationDeActive);
}

// Without this, LionAnimationActive would hand an empty state list to AnimationSwitch.
void LionLevelScript::Created() { animationStates = AnimationSwitch::DefaultStates(); }

void LionLevelScript::Switch(Animator* anim, const std::string& state) { LionAnimationActive(anim, state); }

void LionLevelScript::Switch(Animator* anim, const std::string& state, float speed) {
    LionAnimationActive(anim, state);
    AnimationSwitch::SetSpeed(*this, anim, speed);
}

void LionLevelScript::LionIdle(Animator* anim) { Switch(anim, "Idle", 0); }
void LionLevelScript::LionWalk(Animator* anim) { Switch(anim, "Walk", 1.5f); }
void LionLevelScript::LionRun(Animator* anim) {
    // The test guards only the sound, which needs the animator's object; a null animator is still
    // passed on to Switch.
    if (anim) ActionSound::Play(anim->gameObject(), "lion", false);  // it roars as it breaks into a run
    Switch(anim, "Run", 3);
}
void LionLevelScript::LionAttack(Animator* anim) { Switch(anim, "Attack", 3); }
void LionLevelScript::LionJump(Animator* anim) { Switch(anim, "Jump"); }
void LionLevelScript::LionBite(Animator* anim) { Switch(anim, "Bite", 0); }
void LionLevelScript::LionNearCage(Animator* anim) { Switch(anim, "NearCage"); }

void LionLevelScript::LionCaptured(Animator* anim) {
    if (anim) ActionSound::Play(anim->gameObject(), "lion");
    // Idle comes first because it also sets the speed to 0, which is done while the follower is
    // still there.
    LionIdle(anim);
    AnimationSwitch::RemoveFollower(*this, anim);
}

void LionLevelScript::StopLionCurrentAnimation() { isLionAnimating = false; }

void LionLevelScript::LionAnimationActive(Animator* anim, const std::string& stateToActive) {
    AnimationSwitch::Activate(*this, isLionAnimating, animationStates, anim, stateToActive);
}

void LionLevelScript::LionAnimationDeActive(Animator* anim, const std::string& stateToActive) {
    AnimationSwitch::DeActivate(*this, anim, stateToActive);
}

void LionLevelScript::DelayedCall(std::function<void()> a, float time) {
    AnimationSwitch::DelayedCall(*this, std::move(a), time);
}

}  // namespace bm
