/*
 * Describes a mesh's collision shape from the first source that exists: the component's own
 * points, the renderer's loaded mesh, then the renderer's built-in primitive. The component's
 * points are copied unscaled, while sizes taken from the renderer are already worked into the
 * result. Box, plane, quad, capsule and an even sphere map to simple kinds; the other primitives
 * become hulls whose points come from the two sampling helpers. With neither points nor a
 * renderer, the description keeps its defaults.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace bm {

namespace {
constexpr float kPi = 3.14159265358979f;
// Flat primitives (plane, quad) get this half thickness so they can be hit and stood on.
constexpr float kFlatHalf = 0.005f;

// Points of a lathe (cylinder or cone) of unit size centred on the origin, scaled by `size`.
std::vector<Vector3> LathePoints(const Vector3& size, float topRadius) {
    constexpr int kSegments = 16;
    std::vector<Vector3> pts;
    for (int i = 0; i < kSegments; ++i) {
        float a = 2 * kPi * i / kSegments;
        float c = std::cos(a), s = std::sin(a);
        pts.push_back({c * 0.5f * size.x, -0.5f * size.y, s * 0.5f * size.z});
        if (topRadius > 0) pts.push_back({c * topRadius * size.x, 0.5f * size.y, s * topRadius * size.z});
    }
    // The apex is added once, outside the loop, instead of sixteen times: a cone has 17 points, a
    // cylinder 32.
    if (topRadius <= 0) pts.push_back({0, 0.5f * size.y, 0});
    return pts;
}

std::vector<Vector3> EllipsoidPoints(const Vector3& half) {
    std::vector<Vector3> pts;
    constexpr int kRings = 8, kSegments = 16;
    pts.push_back({0, -half.y, 0});
    pts.push_back({0, half.y, 0});
    // Rings 0 and 8 would shrink to the poles added above, so r runs from 1 to 7, giving 2 + 7 *
    // 16 = 114 points.
    for (int r = 1; r < kRings; ++r) {
        float phi = kPi * r / kRings - kPi / 2;
        for (int s = 0; s < kSegments; ++s) {
            float th = 2 * kPi * s / kSegments;
            pts.push_back(
                {std::cos(phi) * std::cos(th) * half.x, std::sin(phi) * half.y, std::cos(phi) * std::sin(th) * half.z});
        }
    }
    return pts;
}
}  // namespace

void MeshCollider::Bind(TypeBuilder<MeshCollider>& t) {
    FIELD(t, convex);
    FIELD(t, points);
}

Collider::ShapeDesc MeshCollider::Shape() const {
    ShapeDesc d;
    if (!points.empty()) {
        d.kind = ShapeDesc::Kind::Hull;
        d.points = points;
        return d;
    }
    const MeshRenderer* r = gameObject() ? gameObject()->Find<MeshRenderer>() : nullptr;
    if (!r) return d;  // no mesh: nothing to collide with
    // The renderer's size may be negative, but extents and radii need magnitudes.
    Vector3 s{std::fabs(r->size.x), std::fabs(r->size.y), std::fabs(r->size.z)};
    if (r->mesh) {
        // A model's mesh collides as the hull of its vertices.
        d.kind = ShapeDesc::Kind::Hull;
        // The signed size is used here, so a mirrored model gets a mirrored hull.
        for (const MeshData& part : r->mesh->parts())
            for (const MeshVertex& v : part.vertices) d.points.push_back(Vector3::Scale(v.position, r->size));
        return d;
    }
    switch (r->shape) {
        case MeshShape::box:
            d.kind = ShapeDesc::Kind::Box;
            d.halfExtents = s * 0.5f;
            break;
        case MeshShape::plane:
            d.kind = ShapeDesc::Kind::Box;
            d.halfExtents = {s.x * 0.5f, kFlatHalf, s.z * 0.5f};
            break;
        case MeshShape::quad:
            d.kind = ShapeDesc::Kind::Box;
            d.halfExtents = {s.x * 0.5f, s.y * 0.5f, kFlatHalf};
            break;
        case MeshShape::sphere:
            // A sphere kind has one radius, so size (2, 2, 2) gives radius 1, while (2, 2, 3)
            // needs the hull.
            if (s.x == s.y && s.y == s.z) {
                d.kind = ShapeDesc::Kind::Sphere;
                d.radius = s.x * 0.5f;
            } else {
                d.kind = ShapeDesc::Kind::Hull;
                d.points = EllipsoidPoints(s * 0.5f);
            }
            break;
        case MeshShape::capsule:
            d.kind = ShapeDesc::Kind::Capsule;
            d.radius = s.x * 0.5f;
            // Keeps the height from falling below the diameter: size (1, 0.5, 1) gives radius 0.5
            // and height 1.
            d.height = std::max(s.y, s.x);
            d.axis = 1;
            break;
        case MeshShape::cylinder:
            d.kind = ShapeDesc::Kind::Hull;
            d.points = LathePoints(s, 0.5f);
            break;
        case MeshShape::cone:
            d.kind = ShapeDesc::Kind::Hull;
            d.points = LathePoints(s, 0.0f);
            break;
    }
    return d;
}

}  // namespace bm
