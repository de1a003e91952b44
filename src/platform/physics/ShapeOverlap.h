#pragma once
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

namespace bm {

/// A collider's shape placed in the world, in world units, for exact overlap tests.
struct WorldShape {
    using Kind = Collider::ShapeDesc::Kind;
    Kind kind = Kind::None;
    Vector3 center;                                       ///< middle of the shape
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  ///< unit world directions of the local axes
    Vector3 half;                                         ///< Box: half extents along `axes`
    float radius = 0;                                     ///< Sphere, Capsule
    float halfSegment = 0;                                ///< Capsule: half the length of the inner segment
    int axis = 1;                                         ///< Capsule: index into `axes` of its length
    std::vector<Vector3> points;                          ///< Hull: world points
    bool aligned = true;                                  ///< the axes are the world's (no rotation)

    /// Builds the world shape of `desc` (local units) at `position`/`rotation` with `scale`
    /// (absolute values of the object's lossy scale).
    static WorldShape Make(const Collider::ShapeDesc& desc, const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale);
    /// Places `desc` at `position` with the given unit world axes into `out`, reusing its storage.
    static void Place(WorldShape& out, const Collider::ShapeDesc& desc, const Vector3& position, const Vector3 axes[3],
                      const Vector3& scale);
    /// Farthest point of the shape in direction `d`.
    Vector3 Support(const Vector3& d) const;
};

/// Exact yes/no overlap of two convex world shapes: touching surfaces do not overlap.
class ShapeOverlap {
public:
    /// True when the interiors of `a` and `b` intersect.
    static bool Test(const WorldShape& a, const WorldShape& b);
};

}  // namespace bm
