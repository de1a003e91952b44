#pragma once
#include "platform/anim/ClipRef.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bm {

class AnimationClips;
class CharacterController;

/// A visitor who walks up to the player: once the player is within `followRange` it turns towards
/// the player and walks (falling under `gravity` when off the ground) until it is 3 m or less away;
/// within 5 m it stops for good and stands idle.
class PlayerFollower : public Component {
public:
    static void Bind(TypeBuilder<PlayerFollower>& t);

    Ref<GameObject> targetPlayer;  ///< the player to follow
    int followRange = 20;          ///< distance within which following starts
    float maxForwardSpeed = 6;     ///< speed factor
    float gravity = 20;            ///< downward acceleration, m/s²
    ClipRef Idle;                  ///< played while standing
    ClipRef Walk;                  ///< played while walking

    void Started() override;
    void FixedStep() override;

private:
    void Play(const ClipRef& clip, bool loop);

    Vector3 moveDirection;
    bool isNear = false;
    Ref<CharacterController> controller;
    Ref<AnimationClips> animation;
    bool missingTold = false;  ///< a missing target or controller was reported
};

}  // namespace bm
