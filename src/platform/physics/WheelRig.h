#pragma once
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

class RigidBody;

/// Wheels on suspension rays under a rigid body, for vehicles. Once attached, every physics step
/// casts each wheel's ray at the solid colliders (never the body's own), holds the body up on the
/// springs and drives, brakes and steers it through the tyres' grip. A rig belongs to the body as it
/// was built: when the body is rebuilt (a collider added, the body switched off and on) it is no
/// longer current and a new one is made. It is taken out of the world when it goes.
class WheelRig {
public:
    /// One wheel, placed in the body's frame: the body's axes around its centre of mass.
    struct Wheel {
        Vector3 mount;               ///< top of the suspension in the body's frame, metres
        float radius = 0.5f;         ///< metres (at least 1 cm)
        float travel = 0.3f;         ///< length of the suspension, metres (at least 1 cm)
        float spring = 0;            ///< N/m
        float damper = 0;            ///< N s/m, compressing and relaxing alike
        float friction = 2;          ///< tyre grip: friction coefficient of the tyre on the ground
        float rollInfluence = 0.1f;  ///< share of the side forces that rolls the body (0 to 1)
        float maxForce = 0;          ///< strongest push of the suspension, newtons
        bool front = false;          ///< counts as a front wheel
    };
    /// What a wheel did in the last step.
    struct WheelState {
        bool grounded = false;  ///< its ray met the ground
        float turned = 0;       ///< radians the wheel turned about its axle
        float engineForce = 0;  ///< newtons of drive
        float brake = 0;        ///< braking impulse, N s
        float radius = 0;       ///< metres
    };

    /// A rig under the simulated body of `rb`, with `sprungMass` kilograms on its springs (the
    /// springs and dampers work per kilogram of it), or nullptr while `rb` is not simulated.
    static std::unique_ptr<WheelRig> Make(const RigidBody& rb, float sprungMass);
    ~WheelRig();

    /// Where the body's frame (its centre of mass) sits in its object's own axes, metres.
    Vector3 BodyFrameOffset() const;
    /// Adds a wheel; wheels are numbered in the order they are added.
    void AddWheel(const Wheel& wheel);
    int WheelCount() const;
    /// Puts the rig into the physics world with its body, from the next step on.
    void Attach();
    /// True while the rig is in the world on the body of `rb` as it was built.
    bool Current() const;

    /// Speed along the body's forward axis, km/h (negative in reverse).
    float SpeedKmHour() const;
    /// Sets a wheel's drive in newtons, braking impulse for the next step in N s, and steering
    /// angle in radians.
    void Drive(int wheel, float engineForce, float brakeImpulse, float steerAngle);
    /// What a wheel did in the last step.
    WheelState State(int wheel) const;
    /// World position and rotation of a wheel's hub, between the steps as drawn.
    void WheelPose(int wheel, Vector3& position, Quaternion& rotation);

private:
    WheelRig();
    struct Backend;
    std::unique_ptr<Backend> backend_;
};

}  // namespace bm
