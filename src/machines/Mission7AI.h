#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bm {

class Animator;

/// The script of the asphalt level with the lion about: switches the lion's animation like the
/// lion level's script and counts the road pieces asphalted, completing the level after `total`.
class Mission7AI : public Component {
public:
    static void Bind(TypeBuilder<Mission7AI>& t);

    /// The script of the running level, registered when it wakes.
    static inline Ref<Mission7AI> instance;

    int total = 0;  ///< road pieces of the level, set by the level

    void Created() override;
    void Started() override;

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

    /// One road piece asphalted: the progress before it (current of total), or level complete
    /// once `total` pieces were counted.
    void Mission7Done();

private:
    void Switch(Animator* anim, const std::string& state);
    void Switch(Animator* anim, const std::string& state, float speed);

    std::vector<std::string> animationStates;
    bool isLionAnimating = true;
    int current = 0;
};

}  // namespace bm
