#pragma once
#include <limits>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector.h"
#include "platform/physics/RayHit.h"

namespace bm {

/// Queries and settings of the physics world.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Closest collider (triggers included) along a ray from `origin` in `direction`, up to
    /// `maxDistance` metres; fills `hit` and returns true when something is hit.
    static bool CastRay(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance = kInfinity);
    /// Whether a ray hits anything within `maxDistance` metres.
    static bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity);
    /// Closest hit along a ray.
    static bool CastRay(const Ray& ray, RayHit& hit, float maxDistance = kInfinity);
    /// Every collider a ray passes through within `maxDistance`, nearest first.
    static std::vector<RayHit> CastRayAll(const Vector3& origin, const Vector3& direction,
                                          float maxDistance = kInfinity);

    /// Acceleration of gravity, m/s² (default (0, -9.81, 0)).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    /// Applies moved transforms and changed colliders to the physics world now instead of at the
    /// next step (queries do this by themselves).
    static void SyncTransforms();
};

}  // namespace bm
