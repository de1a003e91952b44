#include "platform/render/ShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/SceneBatches.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderText.h"  // made from shaders/ by the build

namespace bm {

bool ShadowPass::Attach(std::string* error) {
    program_ = BuildProgram(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!program_) return false;
    lightViewProjAt_ = glGetUniformLocation(program_, "uLightViewProj");
    return true;
}

void ShadowPass::Detach() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    glDeleteProgram(program_);
    program_ = fbo_ = texture_ = 0;
    allocated_ = 0;
}

void ShadowPass::EnsureMap() {
    if (allocated_ == size_ && texture_) return;
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits cover the light's depth range (about 250 m) in steps of 4 mm, well inside the bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // Read with texelFetch and compared in the pixel shader; no filtering, no comparison mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    allocated_ = size_;
}

void ShadowPass::Aim(const Camera& camera, FrameView& view) {
    // One shadow map over the stretch of ground in front of the camera, moved in whole texels so
    // the edges of shadows do not crawl as the camera moves.
    EnsureMap();
    const Vector3 sunDir = view.sunDir;
    float dist = std::min(distance_, std::max(camera.far, 1.0f));
    float radius = dist * 0.6f;
    Vector3 centre = camera.transform()->position() + camera.transform()->forward() * (dist * 0.5f);
    Vector3 up = std::fabs(Vector3::Dot(sunDir, Vector3::Up())) > 0.99f ? Vector3::Forward() : Vector3::Up();
    Quaternion lrot = Quaternion::LookRotation(-sunDir, up);
    float texel = 2 * radius / size_;
    Vector3 lc = lrot.Inverse() * centre;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = lrot * lc;
    const float back = radius + 150.0f;  // casters up to 150 m towards the sun still throw shadows
    Matrix4 lightView = Matrix4::View(centre + sunDir * back, lrot);
    Matrix4 proj = Matrix4::Orthographic(-radius, radius, -radius, radius, 0.0f, back + radius);
    view.lightViewProj = proj * lightView;
    // In the map's depth units: 3 cm, and a texel and a half per unit of slope (the soft lookup
    // reaches that far from the point).
    const float depthRange = back + radius;
    view.shadowBias[0] = 0.03f / depthRange;
    view.shadowBias[1] = 1.5f * texel / depthRange;
    view.shadowMap = texture_;
}

int ShadowPass::Draw(const FrameView& view, SceneBatches& batches) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Only round the casters: clearing the whole map costs more than drawing them. The ring of
    // texels round what is drawn stays at the cleared depth: see the pixel shader (Lit.frag).
    const PixelRect& t = batches.shadowTexels();
    glEnable(GL_SCISSOR_TEST);
    glScissor(t.x0, t.y0, t.x1 - t.x0, t.y1 - t.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glScissor(t.x0 + 1, t.y0 + 1, std::max(t.x1 - t.x0 - 2, 0), std::max(t.y1 - t.y0 - 2, 0));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(lightViewProjAt_, 1, GL_FALSE, view.lightViewProj.m);
    const int calls = batches.Draw(kShadowMap, false);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return calls;
}

}  // namespace bm
