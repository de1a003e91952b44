#include "platform/render/ScenePass.h"

#include <epoxy/gl.h>

#include "platform/render/Atmosphere.h"
#include "platform/render/FrameView.h"
#include "platform/render/SceneBatches.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderText.h"  // made from shaders/ by the build

namespace bm {

bool ScenePass::Attach(std::string* error) {
    // Lit.vert and Lit.frag. Lighting and fog are worked out per vertex: the software renderer's
    // cost is in the pixels, and the shapes are flat-faced boxes or smooth primitives where this
    // looks the same. The pixel shader is left with the shadow texel fetches (and a texture
    // lookup for textured materials). Variants: TEXTURED, SHADOWS (with SOFT_SHADOWS: four
    // texels blended, read in one gather with GATHER).
    //
    // The soft shadow lookup reads its four texels in one gather where the context has it (the
    // software renderer works out one footprint instead of four texel addresses, a third of the
    // cost); elsewhere it fetches them one by one.
    const bool gather = epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_texture_gather");
    for (int textured = 0; textured < 2; ++textured)
        for (int shadows = 0; shadows < 3; ++shadows) {
            std::string defs = std::string(textured ? "#define TEXTURED\n" : "") +
                               (shadows ? "#define SHADOWS\n" : "") + (shadows == 2 ? "#define SOFT_SHADOWS\n" : "");
            if (shadows == 2 && gather) defs = "#extension GL_ARB_texture_gather : require\n#define GATHER\n" + defs;
            std::string vs = defs + shaders::kLitVertex, fs = defs + shaders::kLitFragment;
            LitProgram& p = lit_[textured][shadows];
            p.id = BuildProgram(vs.c_str(), fs.c_str(), error);
            if (!p.id) return false;
            auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
            p.viewProj = u("uViewProj");
            p.lightViewProj = u("uLightViewProj");
            p.tex = u("uTex");
            p.shadowMap = u("uShadowMap");
            p.shadowSize = u("uShadowSize");
            p.shadowTexels = u("uShadowTexels");
            p.shadowBias = u("uShadowBias");
            p.sunDir = u("uSunDir");
            p.sunColor = u("uSunColor");
            p.ambient = u("uAmbient");
            p.pointCount = u("uPointCount");
            p.pointPos = u("uPointPos");
            p.pointColor = u("uPointColor");
            p.eye = u("uEye");
            p.fogColor = u("uFogColor");
            p.fog = u("uFog");
        }
    return true;
}

void ScenePass::Detach() {
    for (auto& row : lit_)
        for (auto& p : row) {
            glDeleteProgram(p.id);
            p.id = 0;
        }
}

void ScenePass::Begin(unsigned target, int w, int h, const Atmosphere& air, bool skyGradient) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(air.skyColor.r, air.skyColor.g, air.skyColor.b, 1);
    // The gradient sky covers every pixel the shapes leave, so the colour needs no clear.
    glClear(skyGradient ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int ScenePass::ShadowVariant(const FrameView& view) {
    if (!view.shadows) return 0;
    return view.shadowFilter == ShadowFilter::hard ? 1 : 2;
}

void ScenePass::Use(const LitProgram& p, const FrameView& view, const Atmosphere& air,
                    const SceneBatches& batches) const {
    const PixelRect& texels = batches.shadowTexels();
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.m);
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, view.lightViewProj.m);
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
    glUniform1i(p.shadowSize, view.shadowSize);
    glUniform4i(p.shadowTexels, texels.x0, texels.y0, texels.x1 - 1, texels.y1 - 1);
    glUniform2f(p.shadowBias, view.shadowBias[0], view.shadowBias[1]);
    glUniform3f(p.sunDir, view.sunDir.x, view.sunDir.y, view.sunDir.z);
    glUniform3f(p.sunColor, view.sunColor.x, view.sunColor.y, view.sunColor.z);
    glUniform3f(p.ambient, air.ambientColor.r, air.ambientColor.g, air.ambientColor.b);
    glUniform1i(p.pointCount, view.pointCount);
    glUniform4fv(p.pointPos, 4, view.pointPos);
    glUniform3fv(p.pointColor, 4, view.pointColor);
    glUniform3f(p.eye, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(p.fogColor, air.fogColor.r, air.fogColor.g, air.fogColor.b);
    glUniform3f(p.fog, air.fogStart, air.fogEnd, air.fog ? 1.0f : 0.0f);
}

int ScenePass::DrawOpaque(const FrameView& view, const Atmosphere& air, SceneBatches& batches) {
    int calls = 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, view.shadows ? view.shadowMap : 0);
    glActiveTexture(GL_TEXTURE0);
    const int sh = ShadowVariant(view);
    const int w = view.width, h = view.height;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (int textured = 0; textured < 2; ++textured) {
        Use(lit_[textured][0], view, air, batches);
        calls += batches.Draw(kUnshadowed, false, textured);
        if (!view.shadows) continue;
        Use(lit_[textured][sh], view, air, batches);
        calls += batches.Draw(kShadowed, false, textured);
        // Shapes reaching across the shadow region's edge: with shadows inside it, without them
        // in the four bands round it.
        const PixelRect& r = batches.shadowRegion();
        const PixelRect bands[4] = {{0, 0, w, r.y0}, {0, r.y1, w, h}, {0, r.y0, r.x0, r.y1}, {r.x1, r.y0, w, r.y1}};
        if (r.Empty()) continue;  // then nothing straddles it
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        calls += batches.Draw(kStraddling, false, textured);
        Use(lit_[textured][0], view, air, batches);
        for (const PixelRect& b : bands) {
            if (b.Empty()) continue;
            glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            calls += batches.Draw(kStraddling, false, textured);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    return calls;
}

int ScenePass::DrawTransparent(const FrameView& view, const Atmosphere& air, SceneBatches& batches) {
    int calls = 0;
    const int sh = ShadowVariant(view);
    // Blended over what is behind them, without hiding each other.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (int textured = 0; textured < 2; ++textured) {
        Use(lit_[textured][sh], view, air, batches);
        calls += batches.Draw(view.shadows ? kShadowed : kUnshadowed, true, textured);
    }
    glDepthMask(GL_TRUE);
    return calls;
}

}  // namespace bm
