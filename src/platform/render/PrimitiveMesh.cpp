#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
    MeshData d;
    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        d.vertices.push_back({p, n.Normalized(), uv});
        return static_cast<uint32_t>(d.vertices.size() - 1);
    }
    // Adds a triangle and orders it counter-clockwise on screen when seen from the side its
    // normals point to (in the left-handed frame that is a clockwise cross product).
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& va = d.vertices[a];
        const auto& vb = d.vertices[b];
        const auto& vc = d.vertices[c];
        Vector3 g = Vector3::Cross(vb.position - va.position, vc.position - va.position);
        Vector3 n = va.normal + vb.normal + vc.normal;
        if (Vector3::Dot(g, n) > 0) std::swap(b, c);
        d.indices.insert(d.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
        Tri(a, b, c);
        Tri(a, c, e);
    }
};

void Box(Builder& b) {
    // Six faces, four vertices each, so every face has its own normal.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 v = Vector3::Cross(n, u);
        Vector3 c = n * 0.5f;
        uint32_t i0 = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t i1 = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint32_t i2 = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t i3 = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
}

// Rings of latitude from the bottom pole to the top; `yOffset` splits a capsule's two halves.
void Sphere(Builder& b, float radius, int segments, int rings, float halfCylinder, float totalHeight) {
    const uint32_t base = static_cast<uint32_t>(b.d.vertices.size());
    // A capsule repeats the equator ring so the cylinder part between the halves gets its own rows.
    std::vector<float> lat;
    for (int r = 0; r <= rings; ++r) {
        lat.push_back(-kPi / 2 + kPi * r / rings);
        if (halfCylinder > 0 && r == rings / 2) lat.push_back(lat.back());
    }
    int rows = static_cast<int>(lat.size());
    bool upper = false;
    for (int r = 0; r < rows; ++r) {
        float phi = lat[r];
        if (halfCylinder > 0 && r > 0 && lat[r] == lat[r - 1]) upper = true;
        float y = std::sin(phi) * radius + (halfCylinder > 0 ? (upper || phi > 0 ? halfCylinder : -halfCylinder) : 0);
        float ringR = std::cos(phi) * radius;
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * kPi * s / segments;
            Vector3 n{std::cos(th) * std::cos(phi), std::sin(phi), std::sin(th) * std::cos(phi)};
            Vector3 p{std::cos(th) * ringR, y, std::sin(th) * ringR};
            float v = totalHeight > 0 ? (y / totalHeight + 0.5f) : (phi / kPi + 0.5f);
            b.Add(p, n, {static_cast<float>(s) / segments, v});
        }
    }
    const uint32_t stride = segments + 1;
    for (int r = 0; r < rows - 1; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + r * stride + s, c = a + stride;
            if (r == 0)
                b.Tri(a, c + 1, c);
            else if (r == rows - 2)
                b.Tri(a, a + 1, c);
            else
                b.Quad(a, a + 1, c + 1, c);
        }
}

// Side wall from radius r0 at y0 to radius r1 at y1, with caps where the radius is not zero.
void Lathe(Builder& b, float r0, float y0, float r1, float y1, int segments) {
    const uint32_t base = static_cast<uint32_t>(b.d.vertices.size());
    // The wall's normal leans by the slope between the two radii.
    float slope = (r0 - r1) / (y1 - y0);
    for (int s = 0; s <= segments; ++s) {
        float th = 2 * kPi * s / segments;
        float cx = std::cos(th), cz = std::sin(th);
        Vector3 n{cx, slope, cz};
        float u = static_cast<float>(s) / segments;
        b.Add({cx * r0, y0, cz * r0}, n, {u, 0});
        b.Add({cx * r1, y1, cz * r1}, n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = base + 2 * s;
        if (r1 == 0)
            b.Tri(a, a + 2, a + 1);
        else
            b.Quad(a, a + 2, a + 3, a + 1);
    }
    auto cap = [&](float r, float y, float ny) {
        if (r <= 0) return;
        uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(b.d.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * kPi * s / segments;
            b.Add({std::cos(th) * r, y, std::sin(th) * r}, {0, ny, 0},
                  {0.5f + std::cos(th) * 0.5f, 0.5f + std::sin(th) * 0.5f});
        }
        for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
    };
    cap(r0, y0, -1);
    cap(r1, y1, 1);
}

}  // namespace

MeshData PrimitiveMesh::Build(MeshShape shape, const Vector3& size) {
    Builder b;
    switch (shape) {
        case MeshShape::box:
            Box(b);
            break;
        case MeshShape::sphere:
            Sphere(b, 0.5f, 24, 16, 0, 0);
            break;
        case MeshShape::cylinder:
            Lathe(b, 0.5f, -0.5f, 0.5f, 0.5f, 24);
            break;
        case MeshShape::cone:
            Lathe(b, 0.5f, -0.5f, 0.0f, 0.5f, 24);
            break;
        case MeshShape::capsule: {
            // Diameter from x, total height from y; the ends are half spheres, the middle a tube.
            float radius = std::max(0.001f, std::fabs(size.x) * 0.5f);
            float height = std::max(2 * radius, std::fabs(size.y));
            Sphere(b, radius, 24, 16, height * 0.5f - radius, height);
            // The capsule is made at its real width; scale z by the depth relative to the width.
            float zs = size.x != 0 ? size.z / size.x : 1;
            for (auto& v : b.d.vertices) v.position.z *= zs;
            break;
        }
        case MeshShape::plane: {
            // A grid rather than one quad: lighting and fog are worked out at the vertices, and
            // a ground plane is large.
            constexpr int n = 16;
            for (int z = 0; z <= n; ++z)
                for (int x = 0; x <= n; ++x)
                    b.Add({x / float(n) - 0.5f, 0, z / float(n) - 0.5f}, {0, 1, 0}, {x / float(n), z / float(n)});
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x) {
                    uint32_t a = z * (n + 1) + x;
                    b.Quad(a, a + 1, a + n + 2, a + n + 1);
                }
            break;
        }
        case MeshShape::quad: {
            // Faces -z (towards a camera looking along +z) and, unlike the plane, shows its back too.
            for (float nz : {-1.0f, 1.0f}) {
                uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, {0, 0, nz}, {0, 0});
                uint32_t i1 = b.Add({0.5f, -0.5f, 0}, {0, 0, nz}, {1, 0});
                uint32_t i2 = b.Add({0.5f, 0.5f, 0}, {0, 0, nz}, {1, 1});
                uint32_t i3 = b.Add({-0.5f, 0.5f, 0}, {0, 0, nz}, {0, 1});
                b.Quad(i0, i1, i2, i3);
            }
            break;
        }
    }
    return std::move(b.d);
}

}  // namespace bm
