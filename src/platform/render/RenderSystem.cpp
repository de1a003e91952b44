#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawingSettings.h"
#include "platform/render/FrameView.h"
#include "platform/render/GpuResources.h"
#include "platform/render/PostPass.h"
#include "platform/render/SceneBatches.h"
#include "platform/render/ScenePass.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkyPass.h"
#include "platform/render/UiPainter.h"

namespace bm {

struct RenderSystem::Impl {
    bool attached = false;
    int fbWidth = 1280, fbHeight = 720;
    RenderStats stats;
    long frames = 0;
    // Frames sent to the driver and maybe not drawn yet, oldest first (see Draw).
    std::vector<GLsync> inFlight;
    GLuint captureFbo = 0, captureColor = 0, captureDepth = 0;
    int captureW = 0, captureH = 0;

    GpuResources gpu;
    SceneBatches batches;
    ShadowPass shadow;
    ScenePass scene;
    SkyPass sky;
    PostPass post;
    UiPainter ui;

    bool Attach(std::string* error);
    void Detach();
    /// One frame into the framebuffer `fbo` of w x h pixels, pass by pass.
    void RenderFrame(GLuint fbo, int w, int h);
};

bool RenderSystem::Impl::Attach(std::string* error) {
    if (attached) return true;
    if (epoxy_gl_version() < (epoxy_is_desktop_gl() ? 33 : 30)) {
        if (error)
            *error = "OpenGL 3.3 or OpenGL ES 3.0 is needed, the context offers " +
                     std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    if (!scene.Attach(error) || !shadow.Attach(error) || !sky.Attach(error) || !post.Attach(error)) return false;
    batches.Attach(gpu);
    gpu.Attach();
    if (!ui.Attach(error)) return false;
    attached = true;
    return true;
}

void RenderSystem::Impl::Detach() {
    if (!attached) return;
    ui.Detach();
    batches.Detach();
    gpu.Detach();
    if (captureFbo) glDeleteFramebuffers(1, &captureFbo);
    if (captureColor) glDeleteRenderbuffers(1, &captureColor);
    if (captureDepth) glDeleteRenderbuffers(1, &captureDepth);
    captureFbo = captureColor = captureDepth = 0;
    captureW = captureH = 0;
    scene.Detach();
    shadow.Detach();
    sky.Detach();
    post.Detach();
    for (GLsync f : inFlight) glDeleteSync(f);
    inFlight.clear();
    attached = false;
}

void RenderSystem::Impl::RenderFrame(GLuint fbo, int w, int h) {
    stats = {};
    // Now and then let go of the GL copies of textures nobody holds any more.
    if (++frames % 600 == 0) gpu.ReleaseUnusedTextures();
    const DrawingSettings& drawing = DrawingSettings::Current();
    Atmosphere* current = Atmosphere::Current();
    static const Atmosphere* kDefaults = new Atmosphere();
    const Atmosphere& air = current ? *current : *kDefaults;
    Camera* cam = Camera::Main();

    // Shadows: the shapes are batched and culled for the light and the camera together, and the
    // map is drawn only when something in it casts a shadow.
    FrameView view;
    if (cam) {
        batches.Collect(drawing.groundTextures);
        view = FrameView::Of(*cam, w, h);
        view.shadowSize = shadow.size();
        view.shadowFilter = drawing.shadowFilter;
        if (view.shadows) shadow.Aim(*cam, view);
        batches.Prepare(view.viewProj, view.shadows ? &view.lightViewProj : nullptr, view.eye, view.forward,
                        -view.sunDir, view.shadowSize, w, h, stats);
        if (batches.shadowTexels().Empty()) view.shadows = false;
        if (view.shadows) stats.drawCalls += shadow.Draw(view, batches);
    }

    // The scene and the sky; with edge smoothing into a texture first, smoothed onto the target
    // after.
    const GLuint view3d = cam && drawing.antialias == Antialias::fxaa ? post.Target(w, h) : 0;
    const bool skyGradient = cam && air.skyGradient;
    scene.Begin(view3d ? view3d : fbo, w, h, air, skyGradient);
    if (cam) {
        stats.drawCalls += scene.DrawOpaque(view, air, batches);
        if (skyGradient) stats.drawCalls += sky.Draw(view, air);
        stats.drawCalls += scene.DrawTransparent(view, air, batches);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (view3d) stats.drawCalls += post.Draw(fbo, w, h);

    // The UI over everything.
    stats.drawCalls += ui.Draw(w, h, drawing.uiShadows);
}

RenderSystem& RenderSystem::Get() { return Installed<RenderSystem>::Get("RenderSystem"); }

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}
RenderSystem::~RenderSystem() = default;

bool RenderSystem::Attach(std::string* error) {
    std::string err;
    bool ok = impl_->Attach(&err);
    if (!ok) {
        Log::Error("drawing unavailable: " + err);
        if (error) *error = err;
    }
    return ok;
}

void RenderSystem::Detach() { impl_->Detach(); }
bool RenderSystem::attached() const { return impl_->attached; }

void RenderSystem::SetFramebufferSize(int width, int height) {
    impl_->fbWidth = std::max(width, 1);
    impl_->fbHeight = std::max(height, 1);
}

void RenderSystem::Draw() {
    Impl& m = *impl_;
    if (!m.attached) return;
    // The software renderer draws on its own threads while the next frame is prepared. Nothing
    // else holds the game back, so it is kept at most kFramesAhead frames ahead of the drawing:
    // queued frames would otherwise pile up without end (and take memory with them).
    constexpr size_t kFramesAhead = 2;
    while (m.inFlight.size() >= kFramesAhead) {
        GLsync oldest = m.inFlight.front();
        m.inFlight.erase(m.inFlight.begin());
        // A second at a time, so a lost context cannot hang the game.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(oldest);
    }
    m.RenderFrame(0, m.fbWidth, m.fbHeight);
    m.inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

bool RenderSystem::RenderToImage(int width, int height, std::vector<uint8_t>& rgba) {
    Impl& m = *impl_;
    if (!m.attached || width <= 0 || height <= 0) return false;
    if (m.captureW != width || m.captureH != height) {
        if (!m.captureFbo) {
            glGenFramebuffers(1, &m.captureFbo);
            glGenRenderbuffers(1, &m.captureColor);
            glGenRenderbuffers(1, &m.captureDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m.captureColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, m.captureDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m.captureFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.captureColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.captureDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("screenshot framebuffer incomplete");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        m.captureW = width;
        m.captureH = height;
    }
    m.RenderFrame(m.captureFbo, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m.captureFbo);
    std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads bottom row first; images are stored top row first.
    rgba.resize(flipped.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(rgba.data() + y * row, flipped.data() + (height - 1 - y) * row, row);
    return true;
}

void RenderSystem::Finish() {
    if (impl_->attached) glFinish();
}

const RenderStats& RenderSystem::LastStats() const { return impl_->stats; }

void RenderSystem::SetShadowMapSize(int texels) { impl_->shadow.SetSize(std::clamp(texels, 256, 8192)); }
void RenderSystem::SetShadowDistance(float metres) { impl_->shadow.SetDistance(std::max(metres, 1.0f)); }

}  // namespace bm
