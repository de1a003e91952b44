#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector.h"

namespace bm {

class GpuResources;
struct GpuMesh;
struct RenderStats;

/// A rectangle of framebuffer pixels, origin bottom left as the scissor takes it.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    PixelRect Union(const PixelRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool Overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(const PixelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
};

/// The runs of instances each frame draws. Shadows can only fall inside the part of the screen
/// the casters' shadows project onto; shapes wholly outside it are drawn without the shadow map
/// lookup, and shapes reaching across its edge are drawn twice, cut by the scissor: with the
/// lookup inside, without it outside.
enum Run : int {
    kShadowMap = 0,   ///< casters seen by the light
    kUnshadowed = 1,  ///< the view: drawn without shadows (all of the view when the sun casts none)
    kShadowed = 2,    ///< the view: wholly inside the shadow region
    kStraddling = 3,  ///< the view: partly inside it
};

/// The frame's shapes (every running mesh renderer and particle piece) in batches: all instances
/// sharing a mesh, a texture and blending go out in one instanced draw call, whatever their
/// colours. Each frame the batches are filled (Collect), culled, ordered and split into runs,
/// and uploaded as one instance buffer (Prepare); the passes then draw the runs they need.
/// Batches are kept between frames so their storage is reused.
class SceneBatches {
public:
    /// Makes the instance buffer; meshes and textures come from `gpu`, which must outlive Detach.
    void Attach(GpuResources& gpu);
    /// Frees the instance buffer and forgets the batches (their meshes go with the context).
    void Detach();

    /// Fills the batches from the live mesh renderers and particle effects. Without
    /// `groundTextures`, materials with a plain colour are drawn in it instead of their texture.
    void Collect(bool groundTextures);
    /// Picks and orders what each run draws and uploads it. With shadows (`lightViewProj` set),
    /// also works out where on the w x h framebuffer they can fall (shadowRegion) and which part
    /// of the shadow map of `shadowSize` texels the casters cover (shadowTexels); `sunTravel` is
    /// the sunlight's direction of travel. Counts the visible instances and batches in `stats`.
    void Prepare(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& eye, const Vector3& forward,
                 const Vector3& sunTravel, int shadowSize, int w, int h, RenderStats& stats);
    /// Draws a run of the batches that match, with the bound program: see-through or opaque ones,
    /// `textured` -1 for any, else 0 or 1. Ground planes go last. Returns the draw calls made.
    int Draw(Run run, bool transparent, int textured = -1);

    /// Where on the framebuffer shadows can fall this frame.
    const PixelRect& shadowRegion() const { return shadowRegion_; }
    /// The part of the shadow map round this frame's casters; empty when nothing casts a shadow.
    const PixelRect& shadowTexels() const { return shadowTexels_; }

private:
    // Per-instance data as the vertex shader reads it (attributes 3..11).
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float uv[4];
    };
    static_assert(sizeof(Instance) == 33 * sizeof(float));

    struct Group {
        GpuMesh* mesh = nullptr;
        unsigned texture = 0;
        bool nearest = false;  // read through the unfiltered sampler (Material::textureNearest)
        bool transparent = false;
        bool castShadows = true;
        bool textured = false;
        bool drawLast = false;  // ground planes: drawn after what stands on them, so hidden ground costs nothing
        std::vector<Instance> instances;
        std::vector<float> radius;                       // bounding sphere of each instance (centre: its position)
        std::vector<std::pair<float, uint32_t>> order;   // view depth and index of the visible ones
        std::vector<std::pair<Vector3, Vector3>> boxes;  // world bounds of the visible ones, by index (with shadows)
        // What each run draws: a stretch of the frame's instance buffer (see Run).
        size_t first[4] = {}, count[4] = {};
    };

    Group& GroupFor(GpuMesh* mesh, unsigned texture, bool nearest, bool transparent, bool shadows, bool last);
    void CollectParticles();
    // The steps of Prepare: the casters the light sees and the shapes the view sees, in order
    // (returns the bottom of the lowest shape in view); the shadow map's texels and the shadow
    // region; the view's shapes split into runs by the region.
    float Cull(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& eye, const Vector3& forward,
               RenderStats& stats);
    void FindShadowArea(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& sunTravel, float lowest,
                        int shadowSize, int w, int h);
    void SplitRuns(const Matrix4& viewProj, bool light, int w, int h);

    GpuResources* gpu_ = nullptr;
    unsigned instanceBuffer_ = 0;
    std::vector<Group> groups_;
    std::unordered_map<uint64_t, size_t> groupIndex_;
    PixelRect shadowRegion_;
    PixelRect shadowTexels_;
    std::vector<std::pair<Vector3, Vector3>> casterBoxes_;
    std::vector<PixelRect> screenRects_;
    std::vector<Instance> staging_;
};

}  // namespace bm
