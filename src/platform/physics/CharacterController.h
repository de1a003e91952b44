#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// Which sides a CharacterController::Move touched something on.
struct CollisionFlags {
    bool sides = false;
    bool above = false;
    bool below = false;
};

/// An upright capsule moved by code: Move slides it along what it runs into instead of going
/// through, and remembers whether it ended on the ground. It counts as a kinematic body for
/// triggers and pushes dynamic bodies aside.
class CharacterController : public Collider {
public:
    static void Bind(TypeBuilder<CharacterController>& t);

    float radius = 0.5f;      ///< metres
    float height = 2.0f;      ///< total height including the round ends, metres
    float slopeLimit = 45;    ///< steepest ground still stood on, degrees
    float stepOffset = 0.3f;  ///< highest ledge climbed without jumping, metres
    float skinWidth = 0.08f;  ///< gap kept to what the capsule touches, metres

    /// Moves by `motion` (world metres), sliding along obstacles; returns the sides it touched.
    CollisionFlags Move(const Vector3& motion);
    /// Moves horizontally at `speed` (m/s) for this frame's time and falls under gravity.
    bool SimpleMove(const Vector3& speed);
    /// True when the last move ended standing on ground.
    bool isGrounded() const { return grounded_; }
    /// Velocity of the last move, m/s.
    Vector3 velocity() const { return velocity_; }

    ShapeDesc Shape() const override;

private:
    bool grounded_ = false;
    Vector3 velocity_;
    float fallSpeed_ = 0;  // SimpleMove's vertical speed while in the air
};

}  // namespace bm
