#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bm {

class Animator;

/// What the scripts of the two levels with the lion about (Mission5AI, Mission7AI) share: they
/// switch the animation of the lion whose animator the scene's events pass, with the path speed
/// that goes with it, and capture it.
class LionLevelScript : public Component {
public:
    static void Bind(TypeBuilder<LionLevelScript>& t);

    void Created() override;

    void LionIdle(Animator* anim);      ///< "Idle", path speed 0
    void LionWalk(Animator* anim);      ///< "Walk", path speed 1.5
    void LionRun(Animator* anim);       ///< "Run", path speed 3
    void LionAttack(Animator* anim);    ///< "Attack", path speed 3
    void LionJump(Animator* anim);      ///< "Jump", speed unchanged
    void LionBite(Animator* anim);      ///< "Bite", path speed 0
    void LionNearCage(Animator* anim);  ///< "NearCage", speed unchanged
    /// "Idle", speed 0, then the lion's path follower is removed: it stands where it is for good.
    void LionCaptured(Animator* anim);
    /// Clears the animating flag: states switched on less than 2 s ago go off when their 2 s end.
    void StopLionCurrentAnimation();
    bool CheckAnimation() const { return isLionAnimating; }

    /// The switching core.
    void LionAnimationActive(Animator* anim, const std::string& stateToActive);
    /// Sets one parameter of `anim` false.
    void LionAnimationDeActive(Animator* anim, const std::string& stateToActive);
    /// Runs `a` now when `time` <= 0, else after `time` seconds of game time.
    void DelayedCall(std::function<void()> a, float time);

protected:
    LionLevelScript() = default;

private:
    void Switch(Animator* anim, const std::string& state);
    void Switch(Animator* anim, const std::string& state, float speed);

    std::vector<std::string> animationStates;
    bool isLionAnimating = true;
};

}  // namespace bm
