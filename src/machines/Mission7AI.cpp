/*
 * Drives the lion's animation and keeps the level's piece count. The lion actions choose a state
 * and, where one is given, a path speed, then pass through Switch to AnimationSwitch. Mission7Done
 * works apart from them, sharing no state: it compares current with total and reports to
 * GameManager either progress or completion.
 */
#include "machines/Mission7AI.h"

#include "machines/AnimationSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "shell/GameManager.h"

namespace bm {

void Mission7AI::Bind(TypeBuilder<Mission7AI>& t) {
    FIELD(t, total);
    STATE(t, current);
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
    CALL(t, Mission7Done);
}

void Mission7AI::Created() {
    instance = this;
    animationStates = AnimationSwitch::DefaultStates();
}

// Counting begins again from zero with each start, while total keeps the value set by the level.
void Mission7AI::Started() { current = 0; }

void Mission7AI::Switch(Animator* anim, const std::string& state) { LionAnimationActive(anim, state); }

void Mission7AI::Switch(Animator* anim, const std::string& state, float speed) {
    LionAnimationActive(anim, state);
    AnimationSwitch::SetSpeed(*this, anim, speed);
}

void Mission7AI::LionIdle(Animator* anim) { Switch(anim, "Idle", 0); }
void Mission7AI::LionWalk(Animator* anim) { Switch(anim, "Walk", 1.5f); }
void Mission7AI::LionRun(Animator* anim) { Switch(anim, "Run", 3); }
void Mission7AI::LionAttack(Animator* anim) { Switch(anim, "Attack", 3); }
// Takes the overload without a speed, so the lion keeps its pace: 3 if it was running.
void Mission7AI::LionJump(Animator* anim) { Switch(anim, "Jump"); }
void Mission7AI::LionBite(Animator* anim) { Switch(anim, "Bite", 0); }
void Mission7AI::LionNearCage(Animator* anim) { Switch(anim, "NearCage"); }

// Idling comes first so that the speed is zeroed before the follower goes.
void Mission7AI::LionCaptured(Animator* anim) {
    LionIdle(anim);
    AnimationSwitch::RemoveFollower(*this, anim);
}

void Mission7AI::StopLionCurrentAnimation() { isLionAnimating = false; }

void Mission7AI::LionAnimationActive(Animator* anim, const std::string& stateToActive) {
    AnimationSwitch::Activate(*this, isLionAnimating, animationStates, anim, stateToActive);
}

void Mission7AI::LionAnimationDeActive(Animator* anim, const std::string& stateToActive) {
    AnimationSwitch::DeActivate(*this, anim, stateToActive);
}

void Mission7AI::DelayedCall(std::function<void()> a, float time) {
    AnimationSwitch::DelayedCall(*this, std::move(a), time);
}

// Progress is reported before counting. With total 3, the first three calls report 0, 1 and 2 of
// 3, and the fourth completes the level; with total 0 the first call does.
void Mission7AI::Mission7Done() {
    if (current >= total) {
        GameManager::instance->LevelComplete();
        return;
    }
    GameManager::instance->Percentage(current, total);
    current += 1;
}

}  // namespace bm
