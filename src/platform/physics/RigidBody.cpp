/*
 * Passes velocities, pushes and moves from the component to its Bullet body. Velocities and pushes
 * act on Bullet directly, through a lookup that gives nullptr while the body is not simulated; a
 * push is then dropped, whereas a set velocity is kept in the component. MoveBodyTo and TurnBodyTo
 * change only the transform, and the next sync of the physics world carries that to Bullet.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace bm {

namespace {
// The Bullet body of a simulated rigid body, or nullptr.
btRigidBody* BulletBody(const RigidBody* rb) {
    // This may first apply pending changes to build the body, so even a getter can set off that
    // work.
    BodySlot* s = PhysicsWorld::Get().SimulatedBody(rb);
    return s ? s->body.get() : nullptr;
}
}  // namespace

void RigidBody::Bind(TypeBuilder<RigidBody>& t) {
    FIELD(t, mass);
    FIELD(t, drag);
    FIELD(t, angularDrag);
    FIELD(t, gravity);
    FIELD(t, kinematic);
    FIELD(t, constraints);
    // Bound as a property, not a field, so that a value set by name goes through SetVelocity and
    // reaches a body that is already simulated.
    t.Property<Vector3>(
        "velocity", [](const RigidBody& b) { return b.velocity(); }, [](RigidBody& b, Vector3 v) { b.SetVelocity(v); });
    t.Property<Vector3>(
        "angularVelocity", [](const RigidBody& b) { return b.angularVelocity(); },
        [](RigidBody& b, Vector3 v) { b.SetAngularVelocity(v); });
}

// Only a registered component has anything to undo; asking the world otherwise would make it
// again after shut-down.
RigidBody::~RigidBody() {
    if (slot_) PhysicsWorld::Get().RemoveBody(this);
}

void RigidBody::Enabled() { PhysicsWorld::Get().AddBody(this); }

void RigidBody::Disabled() {
    if (slot_) PhysicsWorld::Get().RemoveBody(this);
}

Vector3 RigidBody::velocity() const {
    if (btRigidBody* b = BulletBody(this)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

// For a kinematic body the value is only stored: its Bullet velocity comes from how its transform
// moved, and that is what velocity() returns while it is simulated.
void RigidBody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    if (btRigidBody* b = BulletBody(this); b && !kinematic) {
        b->setLinearVelocity(ToBt(v));
        // Bullet does not integrate a sleeping body, so without waking it the new velocity would
        // have no effect.
        b->activate(true);
    }
}

Vector3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = BulletBody(this)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = BulletBody(this); b && !kinematic) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

void RigidBody::Push(const Vector3& force, PushKind mode) {
    btRigidBody* b = BulletBody(this);
    if (!b || kinematic) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case PushKind::Force:
            b->applyCentralForce(f);
            break;
        case PushKind::Acceleration:
            // Bullet multiplies by the inverse mass again, which cancels the mass: for 2 kg an
            // acceleration of 3 becomes a force of 6.
            b->applyCentralForce(f / b->getInvMass());
            break;
        case PushKind::Impulse:
            b->applyCentralImpulse(f);
            break;
        case PushKind::VelocityChange:
            b->applyCentralImpulse(f / b->getInvMass());
            break;
    }
    b->activate(true);
}

void RigidBody::PushAt(const Vector3& force, const Vector3& point, PushKind mode) {
    btRigidBody* b = BulletBody(this);
    if (!b || kinematic) return;
    btVector3 f = ToBt(force);
    // The arm runs from the centre of mass in world axes: a force (0,2,0) at arm (1,0,0) gives a
    // torque of (0,0,2).
    btVector3 rel = ToBt(point) - b->getCenterOfMassPosition();
    // Only the mass is cancelled here; how fast the body turns still depends on its inertia.
    if (mode == PushKind::Acceleration || mode == PushKind::VelocityChange) f /= b->getInvMass();
    if (mode == PushKind::Force || mode == PushKind::Acceleration)
        b->applyForce(f, rel);
    else
        b->applyImpulse(f, rel);
    b->activate(true);
}

void RigidBody::Twist(const Vector3& torque, PushKind mode) {
    btRigidBody* b = BulletBody(this);
    if (!b || kinematic) return;
    btVector3 t = ToBt(torque);
    // Acceleration and velocity-change modes ignore the body's inertia.
    if (mode == PushKind::Acceleration || mode == PushKind::VelocityChange) {
        btVector3 inv = b->getInvInertiaDiagLocal();
        // Inertia is known along the body's own axes, so the torque is turned into them, scaled
        // and turned back. With an inverse inertia of 0.25, a wanted 2 becomes a torque of 8. An
        // axis with inverse 0 gets no torque.
        btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
        btMatrix3x3 basis = b->getWorldTransform().getBasis();
        t = basis * (inertia * (basis.transpose() * t));
    }
    if (mode == PushKind::Force || mode == PushKind::Acceleration)
        b->applyTorque(t);
    else
        b->applyTorqueImpulse(t);
    b->activate(true);
}

void RigidBody::MoveBodyTo(const Vector3& position) {
    if (transform()) transform()->SetPosition(position);
}

void RigidBody::TurnBodyTo(const Quaternion& rotation) {
    if (transform()) transform()->SetRotation(rotation);
}

// While the body is not simulated this is the object's position, without any centre of mass
// offset.
Vector3 RigidBody::CentreOfMass() const {
    if (btRigidBody* b = BulletBody(this)) return FromBt(b->getCenterOfMassPosition());
    return transform() ? transform()->position() : Vector3{};
}

}  // namespace bm
