#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// One wheel of a vehicle: where it is mounted (its object's position plus `center`), its size and
/// its suspension. It has no solid shape of its own; the vehicle controller of the rigid body above
/// it casts the wheel's suspension ray and drives it.
class SuspensionWheel : public Collider {
public:
    static void Bind(TypeBuilder<SuspensionWheel>& t);

    float radius = 0.5f;              ///< metres
    float suspensionDistance = 0.3f;  ///< travel of the suspension, metres
    float suspensionSpring = 35000;   ///< spring stiffness, newtons per metre
    float suspensionDamper = 4500;    ///< damping, newton seconds per metre
    float friction = 1.5f;            ///< grip of the tyre (1 = road, below 1 slides sooner)

    // Driving state, written by the vehicle controller and shown in the dump.
    float motorTorque = 0;    ///< drive on this wheel, newton metres
    float brakeTorque = 0;    ///< braking on this wheel, newton metres
    float steerAngle = 0;     ///< degrees about the vehicle's up axis, positive to the right
    bool isGrounded = false;  ///< the suspension ray touches the ground
    float rpm = 0;            ///< turns per minute

    ShapeDesc Shape() const override { return {}; }
};

}  // namespace bm
