#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace bm {

/// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;  ///< draw calls of every pass (shadow, scene, UI)
    int instances = 0;  ///< shapes and particle pieces drawn in the scene pass
    int groups = 0;     ///< batches of the scene pass (one per mesh, texture and blending)
};

/// Draws the frame (step 9 of the frame loop): the main camera's view of every mesh renderer and
/// particle effect, lit by the scene's lights with a shadow map from the directional light, under
/// the sky colour and fog, then the UI on top in canvas order. Shapes are drawn instanced: all
/// renderers sharing a mesh and a texture go out in one draw call, whatever their colours. The
/// frame is drawn pass by pass (ShadowPass, ScenePass with SkyPass between its opaque and
/// see-through shapes, PostPass, UiPainter) as the drawing settings (DrawingSettings) ask.
/// Needs a current OpenGL 3.3 (or ES 3.0) context; until Attach succeeds it draws nothing, so the
/// same engine runs headless.
class RenderSystem : public EngineSystem {
public:
    static RenderSystem& Get();
    ~RenderSystem() override;

    /// Creates the drawing resources in the current GL context; false with `error` set when the
    /// context is too old or a shader does not build.
    bool Attach(std::string* error = nullptr);
    /// Frees the drawing resources (call while the context is still current).
    void Detach();
    /// True after a successful Attach.
    bool attached() const;
    /// Size in pixels of the window's framebuffer that Draw renders into.
    void SetFramebufferSize(int width, int height);

    /// Frame step 9: draws into the window's framebuffer.
    void Draw() override;
    /// Draws the current state into an offscreen framebuffer of this size and reads it back:
    /// RGBA, 8 bits a channel, top row first. False when not attached.
    bool RenderToImage(int width, int height, std::vector<uint8_t>& rgba);
    /// Waits until every drawing command sent so far has finished (benchmarks time whole frames).
    void Finish();
    /// Cost of the last drawn frame.
    const RenderStats& LastStats() const;

    /// Edge of the shadow map in texels (default 1024); takes effect at the next frame.
    void SetShadowMapSize(int texels);
    /// Distance in metres in front of the camera that shadows cover (default 60).
    void SetShadowDistance(float metres);

private:
    struct Impl;
    friend class EngineContext;  // makes the one of each run
    RenderSystem();
    std::unique_ptr<Impl> impl_;
};

}  // namespace bm
