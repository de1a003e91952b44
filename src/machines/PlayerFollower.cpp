/*
 * Walks a character towards a target and switches between two clips. Started finds the controller
 * and the clips on the same object; FixedStep then measures the distance and either turns and
 * moves, settles into idle, or does neither when the target is too far off. No method here clears
 * isNear, so once it is set the walking branch stays closed.
 */
#include "machines/PlayerFollower.h"

#include "platform/anim/AnimationClips.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/CharacterController.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
constexpr float kArrived = 3;     // metres: closer than this it stops walking
constexpr float kStandStill = 5;  // metres: within this, once not walking, it stays idle for good
constexpr float kTurnRate = 10;   // factor of the turn towards the player per second
constexpr float kStride = 10;     // local forward speed before maxForwardSpeed
}  // namespace

void PlayerFollower::Bind(TypeBuilder<PlayerFollower>& t) {
    FIELD(t, targetPlayer);
    FIELD(t, followRange);
    FIELD(t, maxForwardSpeed);
    FIELD(t, gravity);
    FIELD(t, Idle);
    FIELD(t, Walk);
    STATE(t, moveDirection);
    STATE(t, isNear);
}

void PlayerFollower::Started() {
    controller = gameObject()->Find<CharacterController>();
    animation = gameObject()->Find<AnimationClips>();
    Play(Idle, true);
}

void PlayerFollower::Play(const ClipRef& clip, bool loop) {
    // Without clips the character still moves, only unanimated.
    if (!animation) return;
    animation->wrapMode = loop ? WrapMode::Loop : WrapMode::Once;
    animation->Play(clip);
}

void PlayerFollower::FixedStep() {
    if (!targetPlayer || !controller) {
        if (!missingTold)
            Log::Info("PlayerFollower on " + gameObject()->Path() + ": " +
                      (!targetPlayer ? "no targetPlayer" : "no CharacterController") + "; it stands where it is");
        missingTold = true;
        return;
    }
    const float dt = Time::fixedStepTime;
    Vector3 to = targetPlayer->transform()->position() - transform()->position();
    const float d = to.Magnitude();
    Log::Info("Distance: " + std::to_string(d));
    if (d <= static_cast<float>(followRange) && d > kArrived && !isNear) {
        // At a fixed step of 0.02 s the factor is 0.2: each step covers a fifth of the remaining
        // turn, so the turn slows as it closes.
        transform()->SetRotation(
            Quaternion::Slerp(transform()->rotation(), Quaternion::LookRotation(to), kTurnRate * dt));
        Log::Info("InSide Outer IF");
        if (controller->isGrounded()) {
            Log::Info("Inside Inner IF");
            // Set afresh only on the ground, which also discards the fall speed gathered so far;
            // in the air the last direction is kept while gravity adds up.
            moveDirection = transform()->ToWorldDirection(Vector3(0, 0, kStride)) * maxForwardSpeed;
        }
        moveDirection.y -= gravity * dt;
        controller->Move(moveDirection * dt);
        Play(Walk, false);
    } else if (d <= kStandStill) {
        // With the default range, a target 4 m away still takes the walking branch until isNear is
        // set, so an approaching walker gets here at 3 m.
        isNear = true;
        Play(Idle, false);
    }
}

}  // namespace bm
