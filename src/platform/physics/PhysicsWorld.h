#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayHit.h"

class btActionInterface;
class btCollisionObject;
class btDynamicsWorld;
class btRigidBody;

namespace bm {

class RigidBody;

/// The physics system on Bullet. Colliders and rigid bodies register while they are enabled on
/// active objects; each fixed step it applies moved transforms and changed components, advances the
/// simulation, writes dynamic bodies back to their transforms, decides every trigger pair's overlap
/// exactly and delivers trigger and contact notifications to the components of both objects.
class PhysicsWorld : public EngineSystem {
public:
    /// The physics world, made on first use (again after Shutdown).
    static PhysicsWorld& Get();
    /// Frees the physics world and everything Bullet holds (engine shut-down, after the scenes
    /// are gone); components still registered are let go first.
    static void Shutdown();
    /// Adds the physics system to the frame (idempotent).
    static void Install();

    /// Frame step 3: one fixed step of `dt` seconds with its notifications.
    void PhysicsStep(float dt) override;

    // Registration, called by the components' Enabled and Disabled hooks.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);

    /// Applies transforms and component fields changed since the last step (queries call this).
    void SyncForQuery();

    /// Closest hit of a ray from `origin` along the unit `direction` within `maxDistance`.
    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayHit* hit,
                 bool hitTriggers = true);
    /// Every hit of the ray, nearest first.
    std::vector<RayHit> CastRayAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       bool hitTriggers = true);
    /// Sweeps a shape (local units, `scale` applied) from `from` to `to` against solid colliders,
    /// ignoring `ignore`; on a hit gives the fraction of the way travelled and the surface normal.
    bool Sweep(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation, const Vector3& from,
               const Vector3& to, const Collider* ignore, float& fraction, Vector3& normal);
    /// How far a shape placed at `position` must move to leave the solid colliders it overlaps
    /// (zero when it overlaps none), ignoring `ignore`.
    Vector3 Depenetration(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                          const Vector3& position, const Collider* ignore);

    Vector3 Gravity() const;
    void SetGravity(const Vector3& g);

    /// Number of trigger pairs and touching contact pairs after the last step.
    size_t TriggerPairCount() const;
    size_t ContactPairCount() const;

    // For engine packages that add their own Bullet parts (the vehicle controller).
    /// The Bullet world.
    btDynamicsWorld* BulletWorld();
    /// The Bullet body of a simulated rigid body, or nullptr.
    btRigidBody* BulletBody(const RigidBody* rb);
    /// Changes whenever the body's Bullet shape or centre of mass is rebuilt.
    uint64_t BodyRevision(const RigidBody* rb);
    /// Where the Bullet body's frame (its centre of mass) sits in the object's own axes, metres.
    Vector3 BodyFrameOffset(const RigidBody* rb);
    /// Adds a Bullet action that lives as long as the body; removed with the body.
    void AttachAction(const RigidBody* rb, btActionInterface* action);
    /// Removes an attached action (nothing when it is no longer attached).
    void DetachAction(btActionInterface* action);
    /// True while the action is attached.
    bool HasAction(const btActionInterface* action) const;
    /// Closest solid (non-trigger) hit of a segment, ignoring one Bullet object: the object hit,
    /// the world point and normal. Used by suspension rays.
    const btCollisionObject* RaySolid(const Vector3& from, const Vector3& to, const btCollisionObject* ignore,
                                      Vector3& point, Vector3& normal, float& fraction);

    ~PhysicsWorld() override;

    struct Impl;

private:
    PhysicsWorld();
    std::unique_ptr<Impl> impl_;
};

}  // namespace bm
