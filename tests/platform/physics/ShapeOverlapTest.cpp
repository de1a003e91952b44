/*
 * Checks ShapeOverlap::Test on pairs of boxes, spheres, capsules and convex hulls. Small builders
 * fill in a local shape description, At places it in the world with a position, rotation and
 * scale, and one table lists the pairs with the expected answer. Many pairs sit just inside or
 * just outside contact, so a small error in a shape's extent flips a result.
 */
#include <gtest/gtest.h>

#include "platform/physics/ShapeOverlap.h"

namespace bm {
namespace {

using Kind = Collider::ShapeDesc::Kind;

Collider::ShapeDesc Box(Vector3 half) {
    Collider::ShapeDesc d;
    d.kind = Kind::Box;
    d.halfExtents = half;
    return d;
}
Collider::ShapeDesc Sphere(float r) {
    Collider::ShapeDesc d;
    d.kind = Kind::Sphere;
    d.radius = r;
    return d;
}
// The axis is 0, 1 or 2 for x, y or z, upright by default. With the height counted from tip to
// tip, Capsule(0.5f, 3) ends 1.5 from its centre, so a 0.5 sphere 1.99 above it overlaps by 0.01.
Collider::ShapeDesc Capsule(float r, float h, int axis = 1) {
    Collider::ShapeDesc d;
    d.kind = Kind::Capsule;
    d.radius = r;
    d.height = h;
    d.axis = axis;
    return d;
}
Collider::ShapeDesc Hull(std::vector<Vector3> pts) {
    Collider::ShapeDesc d;
    d.kind = Kind::Hull;
    d.points = std::move(pts);
    return d;
}
WorldShape At(const Collider::ShapeDesc& d, Vector3 p, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    return WorldShape::Make(d, p, Quaternion::Euler(euler), scale);
}

// A tetrahedron with its right-angle corner at the origin.
const std::vector<Vector3> kTetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(ShapeOverlapTest, ShapesOverlapOnlyWhenTheirInteriorsMeet) {
    // Bare contact counts as no overlap: half extents 1 and 0.5 at distance 1.5 give false. Boxes
    // turned 45 degrees about y reach 1.414 each, 2.828 together, so 2.9 is apart and 2.8
    // overlaps. The sphere at (1.4, 1.4) is 0.566 from the box edge, more than its radius of 0.5.
    // Two tetrahedra shifted by t on each axis meet only while 3t < 1, so 0.3 overlaps and 0.7
    // does not.
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlap;
    } cases[] = {
        {"boxes apart", At(Box({1, 1, 1}), {}), At(Box({0.5f, 0.5f, 0.5f}), {1.51f, 0, 0}), false},
        {"boxes touching face to face", At(Box({1, 1, 1}), {}), At(Box({0.5f, 0.5f, 0.5f}), {1.5f, 0, 0}), false},
        {"boxes overlapping", At(Box({1, 1, 1}), {}), At(Box({0.5f, 0.5f, 0.5f}), {1.49f, 0.3f, -0.2f}), true},
        // Turned 45 degrees about z, the small box reaches 0.707 along x: bounds meet, shapes do not.
        {"turned box, corner short", At(Box({1, 1, 1}), {}), At(Box({0.5f, 0.5f, 0.5f}), {1.75f, 0.9f, 0}, {0, 0, 45}),
         false},
        {"turned box, corner in", At(Box({1, 1, 1}), {}), At(Box({0.5f, 0.5f, 0.5f}), {1.65f, 0, 0}, {0, 0, 45}), true},
        {"edge against edge, apart", At(Box({1, 1, 1}), {}, {0, 45, 0}), At(Box({1, 1, 1}), {2.9f, 0, 0}, {0, 45, 0}),
         false},
        {"edge against edge, in", At(Box({1, 1, 1}), {}, {0, 45, 0}), At(Box({1, 1, 1}), {2.8f, 0, 0}, {0, 45, 0}),
         true},
        {"scaled box", At(Box({0.5f, 0.5f, 0.5f}), {}, {}, {4, 1, 1}), At(Sphere(0.5f), {2.4f, 0, 0}), true},
        {"sphere beside a box corner", At(Box({1, 1, 1}), {}), At(Sphere(0.5f), {1.4f, 1.4f, 0}), false},
        {"sphere on a box face", At(Box({1, 1, 1}), {}), At(Sphere(0.5f), {1.45f, 0.9f, 0}), true},
        {"spheres", At(Sphere(1), {}), At(Sphere(1), {1.99f, 0, 0}), true},
        {"spheres apart", At(Sphere(1), {}), At(Sphere(1), {2.01f, 0, 0}), false},
        {"capsule end over a sphere", At(Capsule(0.5f, 3), {}), At(Sphere(0.5f), {0, 1.99f, 0}), true},
        {"capsule side beside a sphere", At(Capsule(0.5f, 3), {}), At(Sphere(0.5f), {1.01f, 0, 0}), false},
        {"crossed capsules", At(Capsule(0.5f, 4, 0), {}), At(Capsule(0.5f, 4, 2), {0, 0.99f, 0}), true},
        {"capsule lying on a box", At(Box({2, 0.5f, 2}), {}), At(Capsule(0.5f, 3, 0), {0, 0.99f, 0}), true},
        {"capsule above a box", At(Box({2, 0.5f, 2}), {}), At(Capsule(0.5f, 3, 0), {0, 1.05f, 0}), false},
        {"hull corner into a box", At(Box({1, 1, 1}), {}), At(Hull(kTetra), {0.9f, 0.9f, 0.9f}), true},
        // A box corner just short of, then past, the tetrahedron's right-angle corner.
        {"hull face short of a box corner", At(Box({0.5f, 0.5f, 0.5f}), {-0.6f, -0.6f, -0.6f}), At(Hull(kTetra), {}),
         false},
        {"hull face reaching a box corner", At(Box({0.5f, 0.5f, 0.5f}), {-0.1f, -0.1f, -0.1f}), At(Hull(kTetra), {}),
         true},
        {"hulls", At(Hull(kTetra), {}), At(Hull(kTetra), {0.3f, 0.3f, 0.3f}), true},
        {"hulls apart", At(Hull(kTetra), {}), At(Hull(kTetra), {0.7f, 0.7f, 0.7f}), false},
        {"far from the origin", At(Box({1, 1, 1}), {900, 0, 900}), At(Box({1, 1, 1}), {901.99f, 0, 900}), true},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ShapeOverlap::Test(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on argument order, which matters most for pairs of different
        // kinds.
        EXPECT_EQ(ShapeOverlap::Test(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

}  // namespace
}  // namespace bm
