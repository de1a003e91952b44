#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ReflectFwd.h"
#include "platform/render/PrimitiveMesh.h"

namespace bm {

/// A mesh asset read from a model file: one or more parts, each drawn with the renderer's material
/// slot of the same index. Vertices are in the engine's frame (left-handed, y up), triangles
/// counter-clockwise on screen seen from their front, as PrimitiveMesh makes them. Shared by every
/// renderer that names it, and never changed once made.
class Mesh {
public:
    /// Makes a mesh named `name` ("models/Crane.glb#Boom") from its parts.
    Mesh(std::string name, std::vector<MeshData> parts);

    const std::string& name() const { return name_; }
    const std::vector<MeshData>& parts() const { return parts_; }
    /// Distance in metres from the origin to the farthest vertex (bounding sphere round the origin).
    float reach() const { return reach_; }
    /// Never reused while the program runs: the renderer keys its GPU copies by it.
    uint64_t id() const { return id_; }

    /// Makes a mesh available under its name for scene files.
    static void Provide(std::shared_ptr<const Mesh> mesh);
    /// The mesh under `name`, reading its model file first when the name is "FILE#MESH" and the file
    /// is not loaded yet; nullptr with `error` set when there is none.
    static std::shared_ptr<const Mesh> Find(const std::string& name, std::string* error = nullptr);
    /// Forgets the meshes provided by name (tests).
    static void ClearCache();
    /// Reads a model file, providing its meshes; false with `error` set when it cannot.
    using FileLoader = bool (*)(const std::string& file, std::string* error);
    /// Installs the model reader Find uses for "FILE#MESH" names not provided yet.
    static void SetFileLoader(FileLoader loader);

private:
    std::string name_;
    std::vector<MeshData> parts_;
    float reach_ = 0;
    uint64_t id_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// A mesh field in data: its name ("models/Crane.glb#Boom") or null.
template <>
struct Codec<MeshPtr> {
    static Json Write(const MeshPtr& v);
    static bool Read(MeshPtr& v, const Json& j, LoadContext& c);
    static void Copy(MeshPtr& d, const MeshPtr& s, CopyContext&) { d = s; }
};

}  // namespace bm
