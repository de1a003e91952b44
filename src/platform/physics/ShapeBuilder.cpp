/*
 * Turns a collider's shape description and a scale into a Bullet shape owned by the caller, and
 * separately estimates the volume of such a shape. Both expect a scale without signs and take a
 * capsule's measures from WorldShape, so they agree on its size. Build raises tiny boxes, spheres
 * and capsule radii to a minimum, which Volume does not.
 */
#include "platform/physics/ShapeBuilder.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Pose.h"
#include "platform/physics/ShapeOverlap.h"

namespace bm {

namespace {
constexpr float kMinSize = 1e-4f;
}  // namespace

float ShapeBuilder::Volume(const Collider::ShapeDesc& d, const Vector3& s) {
    using K = Collider::ShapeDesc::Kind;
    switch (d.kind) {
        case K::Box:
            return 8 * d.halfExtents.x * s.x * d.halfExtents.y * s.y * d.halfExtents.z * s.z;
        case K::Sphere: {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1,3,2) becomes 1.5.
            float r = d.radius * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case K::Capsule: {
            WorldShape w = WorldShape::Make(d, {}, {}, s);
            // The two caps make one sphere, and the cylinder between them is 2 * halfSegment long.
            return 4.18879f * w.radius * w.radius * w.radius + 3.14159f * w.radius * w.radius * 2 * w.halfSegment;
        }
        case K::Hull: {
            if (d.points.empty()) return 0;
            Vector3 lo = d.points[0], hi = d.points[0];
            for (auto& p : d.points)
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], p[i]);
                    hi[i] = std::max(hi[i], p[i]);
                }
            // A hull counts as its bounding box, which is an upper bound: a tetrahedron filling a
            // sixth of a unit cube still gives 1.
            Vector3 e = Vector3::Scale(hi - lo, s);
            return e.x * e.y * e.z;
        }
        case K::None:
            return 0;
    }
    return 0;
}

std::unique_ptr<btCollisionShape> ShapeBuilder::Build(const Collider::ShapeDesc& d, const Vector3& scale) {
    using K = Collider::ShapeDesc::Kind;
    switch (d.kind) {
        case K::None:
            return nullptr;
        case K::Box: {
            Vector3 h = Vector3::Scale(Abs(d.halfExtents), scale);
            // A flat box, with a half extent of 0 on some axis, still gets a little thickness.
            btVector3 half(std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize));
            auto box = std::make_unique<btBoxShape>(half);
            // The box's margin lies inside its extents; thin boxes need a thinner one.
            box->setMargin(std::min(btScalar(0.04), half.minAxis() == 0 ? kMinSize : half[half.minAxis()] * 0.25f));
            return box;
        }
        case K::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z}), kMinSize));
        case K::Capsule: {
            WorldShape w = WorldShape::Make(d, {}, {}, scale);
            float r = std::max(std::fabs(w.radius), kMinSize);
            // Bullet's capsule height leaves out the caps: radius 0.5 and halfSegment 0.5 give a
            // height of 1 and a total length of 2.
            float h = 2 * w.halfSegment;
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case K::Hull: {
            auto hull = std::make_unique<btConvexHullShape>();
            // The scale is baked into the points, so a new scale needs a new shape. Passing false
            // puts off the bounds, which recalcLocalAabb must then work out once for the whole
            // hull.
            for (auto& p : d.points) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
            hull->recalcLocalAabb();
            // A hull's margin lies outside its points; keep it small so it stays close to the mesh.
            hull->setMargin(0.01f);
            return hull;
        }
    }
    return nullptr;
}

}  // namespace bm
