#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/math/Vector.h"

namespace bm {

/// The built-in shapes a MeshRenderer draws.
enum class MeshShape { box, sphere, cylinder, capsule, plane, quad, cone };
BM_ENUM_NAMES(MeshShape, "box", "sphere", "cylinder", "capsule", "plane", "quad", "cone");

/// One vertex of a mesh: position, normal and texture coordinate.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

/// Triangles of a mesh on the CPU (indices into `vertices`, counter-clockwise seen from outside).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

/// Generates the built-in shapes centred on the origin. Every shape but the capsule is made at unit
/// size (1 m across and tall) and scaled by the renderer's `size`; the capsule keeps round ends, so its
/// mesh is made for the proportions of its size.
class PrimitiveMesh {
public:
    /// Mesh of `shape`; `size` matters only for the capsule (x = diameter, y = total height).
    static MeshData Build(MeshShape shape, const Vector3& size = Vector3::One());
    /// True when the mesh is unit-sized and the renderer's size is applied as a scale.
    static bool ScalesWithSize(MeshShape shape) { return shape != MeshShape::capsule; }
};

}  // namespace bm
