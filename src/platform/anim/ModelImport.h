#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/ReflectFwd.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace bm {

/// A material of a model: the base colour factor and the base colour texture.
struct ModelMaterial {
    Color color{1, 1, 1, 1};
    std::string texture;  ///< name the texture is provided under ("models/Lion.glb#image0"), or ""
};

/// One node of a model's hierarchy, in the engine's frame.
struct ModelNode {
    std::string name;  ///< unique among its siblings
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    MeshPtr mesh;                ///< null for a node without a mesh
    std::vector<int> materials;  ///< per mesh part: index into Model::materials, -1 for plain white
    std::vector<ModelNode> children;
};

/// A model read from a glTF 2.0 file (.gltf with its buffers, or .glb).
struct Model {
    std::string name;              ///< what it was loaded as ("models/Crane.glb")
    std::vector<ModelNode> roots;  ///< the nodes of the file's scene, children of the object holding the model
    std::vector<ModelMaterial> materials;
    std::vector<std::shared_ptr<Texture>> textures;  ///< by name in `textureNames`
    std::vector<std::string> textureNames;
    std::vector<AnimationClip> clips;   ///< tracks keyed by node path below the model's root object
    std::vector<std::string> warnings;  ///< parts left out, each naming what was wrong
};

/// Reads glTF 2.0 models and places them in scenes.
///
/// Frames: glTF is right-handed (+y up, +z forward, -x right); the engine is left-handed (x right,
/// y up, z forward). Mirroring x converts one into the other: positions and normals (x, y, z) become
/// (-x, y, z), rotations (x, y, z, w) become (x, -y, -z, w), scales stay. The mirror also turns a
/// triangle's counter-clockwise corner order (glTF's front) into the engine's front order, so the
/// indices are kept as they are. Animation keys (and cubic-spline tangents) are converted the same way.
///
/// Meshes: triangle lists with positions, and normals and texture coordinates when given; without
/// normals the faces are flat-shaded. Each primitive is a part of the node's mesh with its own material.
/// Animations: node translation, rotation and scale channels with step, linear or cubic-spline
/// interpolation become clips named after the animation.
///
/// Every index, accessor and buffer range is checked before it is read. A file that cannot be read
/// as a whole fails with a message naming it; a bad mesh, material, texture, node or channel is
/// left out and named in the warnings (logged once when the model loads).
class ModelImport {
public:
    /// The model at `path`, relative to the content folder ("models/Crane.glb"), read once and then
    /// shared; its meshes, textures and clips are provided by name as "PATH#NAME". nullptr with
    /// `error` set when it cannot be read.
    static std::shared_ptr<const Model> Load(const std::string& path, std::string* error = nullptr);
    /// Reads a model from the bytes of a file; `name` prefixes the names of its meshes and
    /// textures, `baseDir` is where a .gltf's outside buffers are looked for. Not cached.
    static std::shared_ptr<Model> Read(const std::vector<unsigned char>& bytes, const std::string& name,
                                       const std::string& baseDir, std::string* error);
    /// Forgets the loaded models (tests).
    static void ClearCache();

    /// Scene files: an object entry with "model": PATH gets the model's nodes as its children, as
    /// object entries with their names, poses and MeshRenderers. Entries of the object's own
    /// "children" whose names match a model node are merged onto that node: their keys override
    /// the node's, a component whose type the node has already overrides that component's fields,
    /// other components are added, and their "children" merge the same way one level down. Other
    /// entries are added as further children. `out` is the entry to read in place of `obj`.
    static bool ExpandSceneObject(const Json& obj, Json& out, std::string& error);
};

}  // namespace bm
