#include "platform/render/SceneBatches.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "platform/core/Transform.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderSystem.h"

namespace bm {
namespace {

// World bounds of a mesh under a model matrix.
void WorldBox(const GpuMesh& mesh, const float* m, Vector3& lo, Vector3& hi) {
    const Vector3 c = (mesh.lo + mesh.hi) * 0.5f, e = (mesh.hi - mesh.lo) * 0.5f;
    const float local[3] = {c.x, c.y, c.z}, half[3] = {e.x, e.y, e.z};
    float wc[3], we[3];
    for (int row = 0; row < 3; ++row) {
        wc[row] = m[12 + row];
        we[row] = 0;
        for (int col = 0; col < 3; ++col) {
            wc[row] += m[col * 4 + row] * local[col];
            we[row] += std::fabs(m[col * 4 + row]) * half[col];
        }
    }
    lo = {wc[0] - we[0], wc[1] - we[1], wc[2] - we[2]};
    hi = {wc[0] + we[0], wc[1] + we[1], wc[2] + we[2]};
}

// The pixels a world box covers on a w x h framebuffer, a pixel of slack round it; the whole
// framebuffer when the box reaches the eye's plane or behind it.
PixelRect OnScreen(const Matrix4& vp, const Vector3& lo, const Vector3& hi, int w, int h) {
    const PixelRect all{0, 0, w, h};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const float p[3] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        float clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = vp.m[row] * p[0] + vp.m[4 + row] * p[1] + vp.m[8 + row] * p[2] + vp.m[12 + row];
        if (clip[3] <= 1e-3f) return all;
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    auto px = [](float ndc, int size) {
        return static_cast<float>(size) * (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f);
    };
    PixelRect r{static_cast<int>(std::floor(px(x0, w))) - 1, static_cast<int>(std::floor(px(y0, h))) - 1,
                static_cast<int>(std::ceil(px(x1, w))) + 1, static_cast<int>(std::ceil(px(y1, h))) + 1};
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
}

// The six planes of a view volume, from its view-projection matrix; a sphere is outside when it is
// wholly behind one of them.
struct Frustum {
    float p[6][4];
    explicit Frustum(const Matrix4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sgn = 0; sgn < 2; ++sgn) {
                float* q = p[i * 2 + sgn];
                float k = sgn ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) q[c] = m.At(3, c) + k * m.At(i, c);
                float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
                if (len > 0)
                    for (float& v : std::span(q, 4)) v /= len;
            }
    }
    bool Sees(const float* centre, float r) const {
        for (const auto& q : p)
            if (q[0] * centre[0] + q[1] * centre[1] + q[2] * centre[2] + q[3] < -r) return false;
        return true;
    }
};

Matrix4 WorldMatrix(const Transform* t) {
    Matrix4 m = Matrix4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    for (const Transform* p = t->parent(); p; p = p->parent())
        m = Matrix4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
    return m;
}

// Inverse transpose of the model's 3x3 part, up to a positive factor (the shader normalises).
void NormalMatrix(const Matrix4& m, float out[9]) {
    const float a = m.m[0], b = m.m[4], c = m.m[8];
    const float d = m.m[1], e = m.m[5], f = m.m[9];
    const float g = m.m[2], h = m.m[6], i = m.m[10];
    // Cofactors, laid out column-major.
    float co[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                   -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
    float det = a * co[0] + b * co[1] + c * co[2];
    float s = det < 0 ? -1.0f : 1.0f;
    // Column j of the inverse transpose is row j of the cofactor matrix.
    out[0] = co[0] * s;
    out[1] = co[1] * s;
    out[2] = co[2] * s;
    out[3] = co[3] * s;
    out[4] = co[4] * s;
    out[5] = co[5] * s;
    out[6] = co[6] * s;
    out[7] = co[7] * s;
    out[8] = co[8] * s;
}

}  // namespace

void SceneBatches::Attach(GpuResources& gpu) {
    gpu_ = &gpu;
    glGenBuffers(1, &instanceBuffer_);
}

void SceneBatches::Detach() {
    groups_.clear();
    groupIndex_.clear();
    glDeleteBuffers(1, &instanceBuffer_);
    instanceBuffer_ = 0;
}

SceneBatches::Group& SceneBatches::GroupFor(GpuMesh* mesh, unsigned tex, bool nearest, bool transparent, bool shadows,
                                            bool last) {
    uint64_t key = (reinterpret_cast<uintptr_t>(mesh) * 31u) ^ (static_cast<uint64_t>(tex) << 40) ^
                   (nearest ? 1ull << 61 : 0) ^ (transparent ? 1ull << 62 : 0) ^ (shadows ? 1ull << 63 : 0);
    auto it = groupIndex_.find(key);
    if (it != groupIndex_.end()) return groups_[it->second];
    groupIndex_[key] = groups_.size();
    Group g;
    g.mesh = mesh;
    g.texture = tex;
    g.nearest = nearest;
    g.transparent = transparent;
    g.castShadows = shadows;
    g.textured = tex != gpu_->whiteTexture();
    g.drawLast = last;
    groups_.push_back(std::move(g));
    return groups_.back();
}

void SceneBatches::Collect(bool groundTextures) {
    for (auto& g : groups_) {
        g.instances.clear();
        g.radius.clear();
    }
    static const Material kPlain;
    auto add = [&](GpuMesh* mesh, const Material* mat, const Matrix4& m, float radius, bool castShadows, bool plane) {
        const bool plain = !groundTextures && mat->texture && mat->plainColor.a > 0;
        GLuint tex = plain ? gpu_->whiteTexture() : gpu_->TextureFor(mat->texture);
        const Color& colour = plain ? mat->plainColor : mat->color;
        bool transparent = colour.a < 0.999f;
        Group& g = GroupFor(mesh, tex, !plain && mat->texture && mat->textureNearest, transparent,
                            castShadows && !transparent && !plane, plane);
        g.radius.push_back(radius);
        Instance& in = g.instances.emplace_back();
        std::memcpy(in.model, m.m, sizeof in.model);
        NormalMatrix(m, in.normal);
        in.color[0] = colour.r;
        in.color[1] = colour.g;
        in.color[2] = colour.b;
        in.color[3] = colour.a;
        in.uv[0] = mat->textureOffset.x;
        in.uv[1] = mat->textureOffset.y;
        in.uv[2] = mat->textureScale.x;
        in.uv[3] = mat->textureScale.y;
    };
    auto slot = [&](const MeshRenderer* r, size_t i) -> const Material* {
        if (r->materials.empty()) return &kPlain;
        const MaterialPtr& m = i < r->materials.size() ? r->materials[i] : r->materials.front();
        return m ? m.get() : &kPlain;
    };
    // Squared length of a column of the matrix's 3x3 part.
    auto col = [](const Matrix4& m, int c) {
        return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
    };
    for (MeshRenderer* r : MeshRenderer::Live()) {
        if (!r->IsRunning()) continue;
        if (r->mesh) {
            const Matrix4 m = WorldMatrix(r->transform()) * Matrix4::Scale(r->size);
            // The mesh's reach round its origin under the matrix's largest stretch.
            const float radius = r->mesh->reach() * std::sqrt(std::max({col(m, 0), col(m, 1), col(m, 2)}));
            for (size_t i = 0; i < r->mesh->parts().size(); ++i)
                add(gpu_->MeshFor(*r->mesh, i), slot(r, i), m, radius, r->castShadows, false);
            continue;
        }
        Matrix4 m = WorldMatrix(r->transform());
        if (PrimitiveMesh::ScalesWithSize(r->shape)) m = m * Matrix4::Scale(r->size);
        // Half the diagonal of the shape's box (unit meshes: the matrix holds the size).
        float radius = 0.5f * std::sqrt(col(m, 0) + col(m, 1) + col(m, 2));
        if (!PrimitiveMesh::ScalesWithSize(r->shape))
            radius *=
                std::sqrt(r->size.x * r->size.x + r->size.y * r->size.y + r->size.z * r->size.z) / std::sqrt(3.0f);
        // A plane is ground or floor: it takes shadows but throws none (it would only darken what
        // is under it, at the cost of filling the whole shadow map).
        add(gpu_->MeshFor(r->shape, r->size), slot(r, 0), m, radius, r->castShadows, r->shape == MeshShape::plane);
    }

    CollectParticles();
}

void SceneBatches::CollectParticles() {
    GpuMesh* cube = nullptr;
    for (Particles* p : Particles::Live()) {
        if (!p->IsRunning() || p->pieces().empty()) continue;
        if (!cube) cube = gpu_->MeshFor(MeshShape::box, Vector3::One());
        Group& g = GroupFor(cube, gpu_->whiteTexture(), false, false, false, false);
        for (const auto& piece : p->pieces()) {
            float s = p->SizeAt(piece.age);
            if (s <= 0) continue;
            Matrix4 m = Matrix4::TRS(piece.position, Quaternion::Identity(), {s, s, s});
            g.radius.push_back(s);
            Instance& in = g.instances.emplace_back();
            std::memcpy(in.model, m.m, sizeof in.model);
            NormalMatrix(m, in.normal);
            in.color[0] = p->color.r;
            in.color[1] = p->color.g;
            in.color[2] = p->color.b;
            in.color[3] = 1;
            in.uv[0] = in.uv[1] = 0;
            in.uv[2] = in.uv[3] = 1;
        }
    }
}

void SceneBatches::Prepare(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& eye,
                           const Vector3& forward, const Vector3& sunTravel, int shadowSize, int w, int h,
                           RenderStats& stats) {
    staging_.clear();
    casterBoxes_.clear();
    const float lowest = Cull(viewProj, lightViewProj, eye, forward, stats);
    FindShadowArea(viewProj, lightViewProj, sunTravel, lowest, shadowSize, w, h);
    SplitRuns(viewProj, lightViewProj != nullptr, w, h);
    // Fresh storage every frame: the previous frame may still be drawing from the old one, and
    // writing into that would wait for it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)), staging_.data(),
                 GL_STREAM_DRAW);
}

float SceneBatches::Cull(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& eye,
                         const Vector3& forward, RenderStats& stats) {
    const Frustum view(viewProj);
    std::optional<Frustum> light;
    if (lightViewProj) light.emplace(*lightViewProj);
    float lowest = 1e30f;  // the bottom of the lowest shape in view: no shadow falls below it
    for (auto& g : groups_) {
        for (size_t& c : g.count) c = 0;
        const size_t n = g.instances.size();
        if (light && g.castShadows) {
            g.first[kShadowMap] = staging_.size();
            for (size_t i = 0; i < n; ++i)
                if (light->Sees(g.instances[i].model + 12, g.radius[i])) {
                    staging_.push_back(g.instances[i]);
                    Vector3 lo, hi;
                    WorldBox(*g.mesh, g.instances[i].model, lo, hi);
                    casterBoxes_.push_back({lo, hi});
                }
            g.count[kShadowMap] = staging_.size() - g.first[kShadowMap];
        }
        // The view: opaque shapes near to far, so the depth test spares the pixels hidden behind
        // them; see-through ones far to near, so they blend over each other in the right order.
        // Opaque ones go by their far side, which puts a floor or the ground after the shapes
        // standing on it.
        g.order.clear();
        if (light) g.boxes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const float* m = g.instances[i].model;
            if (!view.Sees(m + 12, g.radius[i])) continue;
            float d = (m[12] - eye.x) * forward.x + (m[13] - eye.y) * forward.y + (m[14] - eye.z) * forward.z;
            g.order.push_back({g.transparent ? -d : d + g.radius[i], static_cast<uint32_t>(i)});
            if (light && !g.transparent) {
                WorldBox(*g.mesh, m, g.boxes[i].first, g.boxes[i].second);
                lowest = std::min(lowest, g.boxes[i].first.y);
            }
        }
        std::sort(g.order.begin(), g.order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!g.order.empty()) {
            stats.instances += static_cast<int>(g.order.size());
            ++stats.groups;
        }
    }
    return lowest;
}

void SceneBatches::FindShadowArea(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& sunTravel,
                                  float lowest, int shadowSize, int w, int h) {
    // The part of the shadow map the casters cover (the light's projection has no perspective,
    // so the box's corners bound it), with a texel round it that is cleared and not drawn into.
    shadowTexels_ = {};
    for (const auto& [lo, hi] : casterBoxes_) {
        PixelRect t = OnScreen(*lightViewProj, lo, hi, shadowSize, shadowSize);
        shadowTexels_ = shadowTexels_.Union(t);
    }

    // Where shadows can fall: each caster's box swept along the sunlight down to the lowest
    // shape, as the screen sees it. A sun near the horizon sweeps too far to be worth it.
    shadowRegion_ = {};
    if (!lightViewProj) return;
    const PixelRect all{0, 0, w, h};
    if (sunTravel.y > -0.05f) {
        shadowRegion_ = casterBoxes_.empty() ? PixelRect{} : all;
        return;
    }
    for (const auto& [lo, hi] : casterBoxes_) {
        const float reach = std::clamp((hi.y - lowest) / -sunTravel.y, 0.0f, 2000.0f);
        const Vector3 end = sunTravel * reach;
        const Vector3 a = lo + end, b = hi + end;
        const Vector3 sweptLo{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        const Vector3 sweptHi{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        shadowRegion_ = shadowRegion_.Union(OnScreen(viewProj, sweptLo, sweptHi, w, h));
        if (shadowRegion_.Contains(all)) break;
    }
}

void SceneBatches::SplitRuns(const Matrix4& viewProj, bool light, int w, int h) {
    for (auto& g : groups_) {
        // Without shadows everything is one run; see-through shapes keep their order in one run.
        if (!light || g.transparent) {
            const Run run = light && !shadowTexels_.Empty() ? kShadowed : kUnshadowed;
            g.first[run] = staging_.size();
            for (const auto& o : g.order) staging_.push_back(g.instances[o.second]);
            g.count[run] = g.order.size();
            continue;
        }
        screenRects_.clear();
        for (const auto& o : g.order) {
            const auto& [lo, hi] = g.boxes[o.second];
            screenRects_.push_back(OnScreen(viewProj, lo, hi, w, h));
        }
        for (Run run : {kUnshadowed, kShadowed, kStraddling}) {
            g.first[run] = staging_.size();
            for (size_t k = 0; k < g.order.size(); ++k) {
                const PixelRect& r = screenRects_[k];
                const Run of = !r.Overlaps(shadowRegion_)  ? kUnshadowed
                               : shadowRegion_.Contains(r) ? kShadowed
                                                           : kStraddling;
                if (of == run) staging_.push_back(g.instances[g.order[k].second]);
            }
            g.count[run] = staging_.size() - g.first[run];
        }
    }
}

int SceneBatches::Draw(Run run, bool transparent, int textured) {
    int calls = 0;
    const bool depthOnly = run == kShadowMap;
    const int pass = run;
    for (int last = 0; last < 2; ++last)
        for (auto& g : groups_) {
            if (g.drawLast != (last == 1) || g.count[pass] == 0 || g.transparent != transparent) continue;
            if (textured >= 0 && g.textured != (textured == 1)) continue;
            const size_t firstByte = g.first[pass] * sizeof(Instance);
            glBindVertexArray(g.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            const GLsizei stride = sizeof(Instance);
            auto at = [&](size_t floats) { return reinterpret_cast<void*>(firstByte + floats * sizeof(float)); };
            for (int c = 0; c < 4; ++c) glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
            for (int c = 0; c < 3; ++c) glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
            glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(29));
            if (!depthOnly) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, g.texture);
                glBindSampler(0, g.nearest ? gpu_->nearestSampler() : 0);
            }
            glDrawElementsInstanced(GL_TRIANGLES, g.mesh->count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(g.count[pass]));
            ++calls;
        }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    return calls;
}

}  // namespace bm
