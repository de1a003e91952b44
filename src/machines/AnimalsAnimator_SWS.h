#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bm {

class Animator;

/// Switches the animation of the animal it sits on: one of its states on and the others off, with
/// the path speed that goes with the state; capture stops the animal for good. Called from the
/// animal's scene events (waypoint arrivals, triggers).
class AnimalsAnimator_SWS : public Component {
public:
    static void Bind(TypeBuilder<AnimalsAnimator_SWS>& t);

    std::vector<std::string> animationStates;  ///< the states this animal knows; empty: the seven usual ones

    void Created() override;
    void Started() override;

    void Idle();      ///< "Idle", path speed 0
    void Walk();      ///< "Walk", path speed 1.5
    void Run();       ///< "Run", path speed 3
    void Attack();    ///< "Attack", path speed 3
    void Jump();      ///< "Jump", speed unchanged
    void Bite();      ///< "Bite", path speed 0
    void NearCage();  ///< "NearCage", speed unchanged
    void Swim();      ///< "Swim", speed unchanged
    /// "Idle", speed 0, then the path follower is removed.
    void Captured();
    /// Clears the animating flag: states switched on less than 2 s ago go off when their 2 s end.
    void StopCurrentAnimation();
    bool CheckAnimation() const { return isAnimating; }

    /// The switching core on any animator.
    void AnimationActive(Animator* animator, const std::string& stateToActive);
    /// Sets one parameter of `animator` false.
    void AnimationDeActive(Animator* animator, const std::string& stateToActive);
    /// Runs `a` now when `time` <= 0, else after `time` seconds of game time.
    void DelayedCall(std::function<void()> a, float time);

private:
    Animator* Anim();
    void Switch(const std::string& state);
    void Switch(const std::string& state, float speed);

    Ref<Animator> anim;
    bool isAnimating = true;
    bool missingTold = false;  ///< the missing animator was reported
};

}  // namespace bm
