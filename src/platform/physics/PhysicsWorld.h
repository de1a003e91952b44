#pragma once
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayHit.h"

namespace bm {

class RigidBody;
struct BodySlot;
struct PhysicsBackend;

/// The physics system on Bullet. Colliders and rigid bodies register while they are enabled on
/// active objects; each fixed step it applies moved transforms and changed components, advances the
/// simulation, writes dynamic bodies back to their transforms, decides every trigger pair's overlap
/// exactly and delivers trigger and contact notifications to the components of both objects. It owns
/// the Bullet side (PhysicsBackend) and runs its pieces in that order.
class PhysicsWorld : public EngineSystem {
public:
    /// The physics world of the engine context.
    static PhysicsWorld& Get();
    /// Takes the physics world out of the frame and lets go of the components still registered
    /// (engine shut-down, after the scenes are gone); the context then frees what Bullet holds.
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

    // For the physics layer's own files that drive Bullet (RigidBody, WheelRig).
    /// The slot of a simulated rigid body (pending changes applied first when it is due to be
    /// built), or nullptr while the body is not in the simulation.
    BodySlot* SimulatedBody(const RigidBody* rb);
    /// The Bullet side of the world (PhysicsBackend.h).
    PhysicsBackend& Backend();

    ~PhysicsWorld() override;

private:
    friend class EngineContext;  // makes the one of each run
    PhysicsWorld();
    std::unique_ptr<PhysicsBackend> backend_;
};

}  // namespace bm
