#pragma once
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayHit.h"

class btCollisionObject;
class btCollisionWorld;

namespace bm {

/// Ray casts, shape sweeps and push-outs against the Bullet objects of a physics world (physics
/// backend). The physics world syncs the scene into Bullet before asking.
class WorldQueries {
public:
    explicit WorldQueries(btCollisionWorld& world);

    /// Closest hit of the segment from `origin` along the unit `dir` for `length` metres.
    bool Closest(const Vector3& origin, const Vector3& dir, float length, RayHit* hit, bool hitTriggers);
    /// Every hit of that segment, nearest first.
    std::vector<RayHit> All(const Vector3& origin, const Vector3& dir, float length, bool hitTriggers);
    /// Sweeps a shape (local units, `scale` applied) from `from` to `to` against solid colliders,
    /// ignoring the Bullet object `self`; on a hit gives the fraction of the way and the normal.
    bool Sweep(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation, const Vector3& from,
               const Vector3& to, const btCollisionObject* self, float& fraction, Vector3& normal);
    /// How far a shape placed at `position` must move to leave the solid colliders it overlaps,
    /// ignoring the Bullet object `self`.
    Vector3 Depenetration(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                          const Vector3& position, const btCollisionObject* self);
    /// Closest solid (non-trigger) hit of a segment, ignoring one Bullet object: the object hit,
    /// the world point and normal and the fraction of the way. Suspension rays use it.
    const btCollisionObject* ClosestSolid(const Vector3& from, const Vector3& to, const btCollisionObject* ignore,
                                          Vector3& point, Vector3& normal, float& fraction);

private:
    btCollisionWorld& world_;
};

}  // namespace bm
