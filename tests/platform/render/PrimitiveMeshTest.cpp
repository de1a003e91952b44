// The built-in shapes: closed where they should be, wound so their outside faces the camera,
// normals pointing out, and the size the renderer's `size` promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/render/PrimitiveMesh.h"

namespace bm {
namespace {

struct Bounds {
    Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Bounds BoundsOf(const MeshData& d) {
    Bounds b;
    for (auto& v : d.vertices)
        for (int i = 0; i < 3; ++i) {
            b.min[i] = std::min(b.min[i], v.position[i]);
            b.max[i] = std::max(b.max[i], v.position[i]);
        }
    return b;
}

struct ShapeCase {
    MeshShape shape;
    Vector3 size;    // passed to Build (only the capsule uses it)
    Vector3 extent;  // expected size of the mesh's box
    bool closed;     // every edge shared by two triangles (positions compared, not indices)
};

const ShapeCase kShapes[] = {
    {MeshShape::box, {1, 1, 1}, {1, 1, 1}, true},
    {MeshShape::sphere, {1, 1, 1}, {1, 1, 1}, true},
    {MeshShape::cylinder, {1, 1, 1}, {1, 1, 1}, true},
    {MeshShape::cone, {1, 1, 1}, {1, 1, 1}, true},
    {MeshShape::capsule, {1, 3, 1}, {1, 3, 1}, true},
    {MeshShape::capsule, {2, 1, 2}, {2, 2, 2}, true},  // too short for its width: a sphere
    {MeshShape::plane, {1, 1, 1}, {1, 0, 1}, false},
    {MeshShape::quad, {1, 1, 1}, {1, 1, 0}, false},
};

TEST(PrimitiveMesh, ShapesHaveTheirSizeAndFaceOutwards) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(std::string(EnumNames<MeshShape>::names[static_cast<int>(c.shape)]));
        MeshData d = PrimitiveMesh::Build(c.shape, c.size);
        ASSERT_FALSE(d.indices.empty());
        ASSERT_EQ(d.indices.size() % 3, 0u);
        for (uint32_t i : d.indices) ASSERT_LT(i, d.vertices.size());

        Bounds b = BoundsOf(d);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.max[i] - b.min[i], c.extent[i], 1e-4f) << "axis " << i;
            EXPECT_NEAR(b.max[i] + b.min[i], 0, 1e-4f) << "centred on axis " << i;
        }
        for (auto& v : d.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4f);

        for (size_t t = 0; t < d.indices.size(); t += 3) {
            const MeshVertex& a = d.vertices[d.indices[t]];
            const MeshVertex& p = d.vertices[d.indices[t + 1]];
            const MeshVertex& q = d.vertices[d.indices[t + 2]];
            Vector3 g = Vector3::Cross(p.position - a.position, q.position - a.position);
            if (g.Magnitude() < 1e-9f) continue;  // the pole fans of a sphere may have slivers
            // Counter-clockwise on screen in the left-handed frame: the cross product points
            // into the surface, against the normals.
            Vector3 n = a.normal + p.normal + q.normal;
            EXPECT_LT(Vector3::Dot(g, n), 0) << "triangle " << t / 3;
            if (c.closed) {
                Vector3 centre = (a.position + p.position + q.position) / 3.0f;
                EXPECT_GE(Vector3::Dot(n, centre), -1e-4f) << "normal points inwards at triangle " << t / 3;
            }
        }

        if (c.closed) {
            // Each undirected edge (by rounded positions) is used by an even number of triangles.
            auto key = [](const Vector3& v) {
                return std::tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
            };
            std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
            for (size_t t = 0; t < d.indices.size(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    auto u = key(d.vertices[d.indices[t + e]].position);
                    auto v = key(d.vertices[d.indices[t + (e + 1) % 3]].position);
                    if (u == v) continue;
                    edges[{std::min(u, v), std::max(u, v)}]++;
                }
            int open = 0;
            for (auto& [k, n] : edges) open += n % 2;
            EXPECT_EQ(open, 0) << "edges with no neighbour";
        }
    }
}

TEST(PrimitiveMesh, OnlyTheCapsuleIsMadeAtItsSize) {
    for (const ShapeCase& c : kShapes) EXPECT_EQ(PrimitiveMesh::ScalesWithSize(c.shape), c.shape != MeshShape::capsule);
}

}  // namespace
}  // namespace bm
