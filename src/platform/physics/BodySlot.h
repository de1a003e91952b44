#pragma once
// What the physics world keeps for one registered rigid body: for the physics layer's own .cpp files.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/AxisLocks.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/Pose.h"

namespace bm {

class RigidBody;

/// What the physics world keeps for one registered rigid body.
struct BodySlot {
    RigidBody* rb = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> children;  // solid colliders, in compound order
    std::vector<ColliderSlot*> triggers;  // triggers moving with the body
    std::vector<btActionInterface*> actions;
    bool dirty = true;
    bool inWorld = false;
    bool empty = true;  // no solid collider: takes part in nothing but its own motion
    bool kinematic = false;
    float mass = 1, drag = 0, angularDrag = 0;
    bool gravity = true;
    AxisLocks constraints;
    Vector3 com;                                             // centre of mass in the object's axes, metres
    Pose pose;                                               // object pose last applied or written back
    Vector3 velocityBefore;                                  // linear velocity at the start of the last step
    btTransform lastStepFrame = btTransform::getIdentity();  // kinematic: frame at the last step
    bool moved = false, turned = false;                      // kinematic: placed elsewhere since the last step
    bool direct = false;  // one collider at the body's frame: its shape is the body's, no compound
    uint64_t revision = 1;
    size_t liveIndex = 0;
};

/// The collider behind a Bullet object the world made: the object's own collider, or the body's
/// collider at compound index `child` (its only one when the index is unknown); nullptr for objects
/// the world did not make and for bodies without solid colliders.
inline ColliderSlot* ColliderOf(const btCollisionObject* o, int child) {
    if (!o->getUserPointer()) return nullptr;
    if (o->getUserIndex() == kTagCollider) return static_cast<ColliderSlot*>(const_cast<void*>(o->getUserPointer()));
    auto* b = static_cast<BodySlot*>(const_cast<void*>(o->getUserPointer()));
    if (b->children.empty()) return nullptr;
    if (child < 0 || child >= static_cast<int>(b->children.size()))
        return b->children.size() == 1 ? b->children[0] : nullptr;
    return b->children[child];
}

}  // namespace bm
