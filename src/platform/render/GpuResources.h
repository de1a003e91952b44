#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/math/Vector.h"
#include "platform/render/PrimitiveMesh.h"

namespace bm {

class Mesh;
class Texture;

/// A mesh in GL buffers, laid out for instanced drawing (per-vertex attributes 0..2; 3..11 are
/// the instance's, pointed at the frame's instance buffer when drawn).
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;  ///< GL names
    int count = 0;                       ///< indices to draw
    Vector3 lo, hi;                      ///< bounds of the vertices
};

/// The GL copies of what scenes are drawn from: the primitive shapes' meshes, model meshes,
/// textures, a white texture for untextured materials and an unfiltered sampler. Copies are made
/// on first use and kept; a texture's copy follows the texture's changes. Needs the GL context
/// current from Attach to Detach.
class GpuResources {
public:
    /// Makes the white texture and the unfiltered sampler.
    void Attach();
    /// Frees every GL copy.
    void Detach();

    /// The mesh of a built-in shape (capsules by their proportions as well).
    GpuMesh* MeshFor(MeshShape shape, const Vector3& size);
    /// The mesh of a model's part.
    GpuMesh* MeshFor(const Mesh& mesh, size_t part);
    /// The GL texture of `t` (uploaded again when its pixels changed); the white texture for none.
    unsigned TextureFor(const std::shared_ptr<Texture>& t);
    /// Frees the copies of textures nobody holds any more.
    void ReleaseUnusedTextures();

    /// One white texel: what an untextured material reads.
    unsigned whiteTexture() const { return white_; }
    /// Unfiltered and repeating: bound over a texture's own filtering (Material::textureNearest).
    unsigned nearestSampler() const { return nearest_; }

private:
    struct GpuTexture {
        unsigned id = 0;
        uint32_t version = 0;
        std::weak_ptr<Texture> source;
    };
    // Meshes by shape; capsules by their proportions as well. Model meshes by id and part.
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuMesh> assetMeshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    unsigned white_ = 0;
    unsigned nearest_ = 0;
};

}  // namespace bm
