/*
 * Keeps GL copies of meshes and textures in hash tables and fills them on demand. A lookup returns
 * the stored copy on a hit and otherwise uploads and stores one. Mesh copies stay until Detach,
 * while texture copies also carry a version and a weak reference, so they can be refilled after a
 * change or dropped once the texture is gone. Attach has to run first, since TextureFor falls back
 * to the white texture it makes.
 */
#include "platform/render/GpuResources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace bm {
namespace {

// GL names are stored as unsigned and index counts as int, and GL writes through the addresses of
// those names, so the sizes must agree.
static_assert(sizeof(GLuint) == sizeof(unsigned) && sizeof(GLsizei) == sizeof(int));

// Shapes that scale with size share one entry keyed by the shape number alone. The others add
// three 20-bit fields at bits 4, 24 and 44, so the shape number must stay below 16. A size.x of
// 0.5 becomes 500, which adds 8000 to the key.
uint64_t MeshKey(MeshShape shape, const Vector3& size) {
    uint64_t key = static_cast<uint64_t>(shape);
    if (!PrimitiveMesh::ScalesWithSize(shape)) {
        // Capsule proportions to the millimetre are plenty to tell meshes apart.
        auto q = [](float v) { return static_cast<uint64_t>(std::lround(std::fabs(v) * 1000.0f)) & 0xFFFFF; };
        key |= (q(size.x) << 4) | (q(size.y) << 24) | (q(size.z) << 44);
    }
    return key;
}

GpuMesh Upload(const MeshData& d) {
    GpuMesh m;
    m.count = static_cast<GLsizei>(d.indices.size());
    if (!d.vertices.empty()) m.lo = m.hi = d.vertices.front().position;
    for (const MeshVertex& v : d.vertices) {
        m.lo = {std::min(m.lo.x, v.position.x), std::min(m.lo.y, v.position.y), std::min(m.lo.z, v.position.z)};
        m.hi = {std::max(m.hi.x, v.position.x), std::max(m.hi.y, v.position.y), std::max(m.hi.z, v.position.z)};
    }
    glGenVertexArrays(1, &m.vao);
    // The vertex array records the index buffer and attribute layout set while it is bound, so it
    // is bound first and released only after the last setup call.
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, d.vertices.size() * sizeof(MeshVertex), d.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * sizeof(uint32_t), d.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

}  // namespace

void GpuResources::Attach() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Only level 0 exists and GL's default minifying filter wants mipmaps, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void GpuResources::Detach() {
    for (auto* table : {&meshes_, &assetMeshes_}) {
        for (auto& [k, m] : *table) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        table->clear();
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    glDeleteTextures(1, &white_);
    glDeleteSamplers(1, &nearest_);
    white_ = nearest_ = 0;
}

GpuMesh* GpuResources::MeshFor(MeshShape shape, const Vector3& size) {
    uint64_t key = MeshKey(shape, size);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return &it->second;
    // The map does not move its elements when it grows, so the returned pointer stays valid until
    // Detach clears the table.
    return &meshes_.emplace(key, Upload(PrimitiveMesh::Build(shape, size))).first->second;
}

// `part` must index an existing part and stay below 256, or it would spill into the id bits: id 3
// with part 2 gives key 770.
GpuMesh* GpuResources::MeshFor(const Mesh& mesh, size_t part) {
    // Meshes stay loaded with their model, so their GPU copies are kept as long as the context.
    const uint64_t key = (mesh.id() << 8) | part;
    auto it = assetMeshes_.find(key);
    if (it != assetMeshes_.end()) return &it->second;
    return &assetMeshes_.emplace(key, Upload(mesh.parts()[part])).first->second;
}

unsigned GpuResources::TextureFor(const std::shared_ptr<Texture>& t) {
    if (!t || t->pixels().empty()) return white_;
    GpuTexture& g = textures_[t.get()];
    // A texture freed and another allocated at the same address must not reuse the old pixels.
    if (g.id && g.source.lock() != t) g.version = 0;
    if (!g.id) glGenTextures(1, &g.id);
    // A new entry, or one reset above, has version 0, which differs from any non-zero texture
    // version and so forces an upload into the entry's GL name.
    if (g.version != t->version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mipmap level per lookup, filtered within it: the ground fills most of the screen,
        // and blending two levels costs the software renderer about twice the texel reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        g.version = t->version();
        g.source = t;
    }
    return g.id;
}

void GpuResources::ReleaseUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // erase returns the next entry, so the loop steps forward itself only when it keeps one.
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace bm
