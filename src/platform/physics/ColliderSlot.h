#pragma once
// What the physics world keeps for one registered collider: for the physics layer's own .cpp files.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Pose.h"
#include "platform/physics/ShapeOverlap.h"

namespace bm {

struct BodySlot;

/// User index of the Bullet objects the world makes: a collider's own object, or a body's.
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

/// What the physics world keeps for one registered collider.
struct ColliderSlot {
    enum class Role { None, Static, Trigger, Child, Controller };
    Collider* collider = nullptr;
    uint32_t serial = 0;  // 0 while the slot is free
    Role role = Role::None;
    BodySlot* body = nullptr;  // the rigid body it moves with
    bool trigger = false;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object (Static, Trigger, Controller)
    std::unique_ptr<btCollisionShape> shape;
    Collider::ShapeDesc desc;  // what the shape was built from
    Vector3 scale{1, 1, 1};    // absolute lossy scale the shape was built at
    Vector3 center;
    Pose pose;  // object pose last applied
    GameObject* parentSeen = nullptr;
    btTransform local = btTransform::getIdentity();  // Child: shape frame in the body's frame
    bool localFollowsChild = false;                  // Child on another object than the body's
    WorldShape world;
    bool worldValid = false;  // `world` matches the current pose
    bool rebuild = false;
    bool warned = false;
    size_t liveIndex = 0;

    /// Still the registration `serial` names (slots are reused once a collider leaves).
    bool Alive(uint32_t serial) const { return this->serial == serial && collider; }
    /// The collider or its object is being destroyed: its pairs end without notifications.
    bool Gone() const { return collider->DestroyRequested() || collider->gameObject()->DestroyRequested(); }
    /// Counts as moving with a body for the pairing rules.
    bool HasBody() const { return body || role == Role::Controller; }
};

}  // namespace bm
