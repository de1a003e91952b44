/*
 * Turns named lion actions into an animation state and, for some, a path speed. Each action goes
 * through one of two Switch overloads into LionAnimationActive, which hands the state list and the
 * animating flag to AnimationSwitch. The script itself keeps no record of which lion it drives:
 * the animator arrives with each call.
 */
#include "machines/Mission5AI.h"

#include "machines/AnimationSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

namespace bm {

void Mission5AI::Bind(TypeBuilder<Mission5AI>& t) {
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
    CALL(t, MissionDone);
}

void Mission5AI::Created() {
    Instance = this;
    // Filled on waking, since LionAnimationActive passes this list with each switch.
    animationStates = AnimationSwitch::DefaultStates();
}

void Mission5AI::Switch(Animator* anim, const std::string& state) { LionAnimationActive(anim, state); }

void Mission5AI::Switch(Animator* anim, const std::string& state, float speed) {
    LionAnimationActive(anim, state);
    AnimationSwitch::SetSpeed(*this, anim, speed);
}

void Mission5AI::LionIdle(Animator* anim) { Switch(anim, "Idle", 0); }
void Mission5AI::LionWalk(Animator* anim) { Switch(anim, "Walk", 1.5f); }
void Mission5AI::LionRun(Animator* anim) { Switch(anim, "Run", 3); }
void Mission5AI::LionAttack(Animator* anim) { Switch(anim, "Attack", 3); }
// Without a speed argument the earlier one stays: a jump after LionRun goes on at 3, after
// LionWalk at 1.5.
void Mission5AI::LionJump(Animator* anim) { Switch(anim, "Jump"); }
void Mission5AI::LionBite(Animator* anim) { Switch(anim, "Bite", 0); }
void Mission5AI::LionNearCage(Animator* anim) { Switch(anim, "NearCage"); }

// The order matters: LionIdle sets the path speed to 0 while the follower is still there, and only
// then is it removed.
void Mission5AI::LionCaptured(Animator* anim) {
    LionIdle(anim);
    AnimationSwitch::RemoveFollower(*this, anim);
}

void Mission5AI::StopLionCurrentAnimation() { isLionAnimating = false; }

void Mission5AI::LionAnimationActive(Animator* anim, const std::string& stateToActive) {
    AnimationSwitch::Activate(*this, isLionAnimating, animationStates, anim, stateToActive);
}

void Mission5AI::LionAnimationDeActive(Animator* anim, const std::string& stateToActive) {
    AnimationSwitch::DeActivate(*this, anim, stateToActive);
}

void Mission5AI::DelayedCall(std::function<void()> a, float time) {
    AnimationSwitch::DelayedCall(*this, std::move(a), time);
}

}  // namespace bm
