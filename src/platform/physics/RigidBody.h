#pragma once
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/AxisLocks.h"

namespace bm {

struct BodySlot;

/// How Push and Twist apply their value.
enum class PushKind { Force, Acceleration, Impulse, VelocityChange };
BM_ENUM_NAMES(PushKind, "Force", "Acceleration", "Impulse", "VelocityChange");

/// Makes its object (with the colliders on it and on its children that have no body of their own)
/// move as one rigid body. Dynamic bodies are moved by the simulation, which writes their pose back
/// to the transform after each step; kinematic ones follow their transform.
class RigidBody : public Component {
public:
    static void Bind(TypeBuilder<RigidBody>& t);

    float mass = 1;             ///< kilograms
    float drag = 0;             ///< linear damping, per second
    float angularDrag = 0.05f;  ///< angular damping, per second
    bool gravity = true;        ///< falls under the world's gravity
    bool kinematic = false;     ///< moved only by its transform, pushes dynamic bodies
    AxisLocks constraints;      ///< frozen motions, world axes

    /// Linear velocity, metres per second (world).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// Angular velocity, radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    /// Pushes the body through its centre of mass (world force, newtons for PushKind::Force).
    void Push(const Vector3& force, PushKind mode = PushKind::Force);
    /// Pushes the body at a world point, turning it as well.
    void PushAt(const Vector3& force, const Vector3& point, PushKind mode = PushKind::Force);
    /// Turns the body (world torque, newton metres for PushKind::Force).
    void Twist(const Vector3& torque, PushKind mode = PushKind::Force);
    /// Moves the body's object to a world position (kinematic bodies carry what they push).
    void MoveBodyTo(const Vector3& position);
    /// Turns the body's object to a world rotation.
    void TurnBodyTo(const Quaternion& rotation);
    /// World position of the body's centre of mass.
    Vector3 CentreOfMass() const;
    /// True while the body takes part in the simulation (enabled on an active object).
    bool IsSimulated() const { return slot_ != nullptr; }

    RigidBody() = default;
    ~RigidBody() override;
    void Enabled() override;
    void Disabled() override;

private:
    friend class PhysicsWorld;
    friend class BodyBuilder;
    friend class WheelRig;
    BodySlot* slot_ = nullptr;  // set while registered with the physics world
    Vector3 velocity_;          // kept while not simulated, handed over when the body starts
    Vector3 angularVelocity_;
};

}  // namespace bm
