#pragma once
#include <string>

namespace bm {

class Atmosphere;
class SceneBatches;
struct FrameView;

/// The 3D view's shapes, lit by the sun (with its shadows) and up to four point lights, under
/// the atmosphere's ambient light and fog: first the opaque ones, then, after the sky, the
/// see-through ones blended over them.
class ScenePass {
public:
    /// Builds the lit programs (every variant); false with `error` set when one does not build.
    bool Attach(std::string* error);
    /// Frees the programs.
    void Detach();

    /// Binds `target`, a w x h framebuffer, and clears it to the sky colour (only its depth
    /// when the gradient sky will cover every pixel the shapes leave).
    void Begin(unsigned target, int w, int h, const Atmosphere& air, bool skyGradient);
    /// Draws the opaque shapes, near to far; returns the draw calls.
    int DrawOpaque(const FrameView& view, const Atmosphere& air, SceneBatches& batches);
    /// Draws the see-through shapes, far to near, without writing depth; returns the draw calls.
    int DrawTransparent(const FrameView& view, const Atmosphere& air, SceneBatches& batches);

private:
    struct LitProgram {
        unsigned id = 0;
        int viewProj, lightViewProj, tex, shadowMap, shadowSize, shadowTexels, shadowBias, sunDir, sunColor, ambient,
            pointCount, pointPos, pointColor, eye, fogColor, fog;
    };
    /// Makes `p` current with the frame's values.
    void Use(const LitProgram& p, const FrameView& view, const Atmosphere& air, const SceneBatches& batches) const;
    /// The variant of shadows this frame's shapes take: none, hard or soft.
    static int ShadowVariant(const FrameView& view);

    // By variant: [textured][shadows: none, hard, soft].
    LitProgram lit_[2][3];
};

}  // namespace bm
