#include "platform/render/SkyPass.h"

#include <epoxy/gl.h>

#include "platform/render/Atmosphere.h"
#include "platform/render/FrameView.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderText.h"  // made from shaders/ by the build

namespace bm {

// Sky.vert and Sky.frag: one triangle over the whole screen on the far plane, drawn after the
// opaque shapes with the depth test, so only the pixels nothing covers are shaded (and the
// colour clear is not needed). The view direction is interpolated unnormalised: it is linear
// across the screen.

bool SkyPass::Attach(std::string* error) {
    program_ = BuildProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!program_) return false;
    invViewProjAt_ = glGetUniformLocation(program_, "uInvViewProj");
    eyeAt_ = glGetUniformLocation(program_, "uEye");
    horizonAt_ = glGetUniformLocation(program_, "uHorizon");
    zenithAt_ = glGetUniformLocation(program_, "uZenith");
    glGenVertexArrays(1, &vao_);  // the triangle's corners come from the vertex index
    return true;
}

void SkyPass::Detach() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

int SkyPass::Draw(const FrameView& view, const Atmosphere& air) {
    glUseProgram(program_);
    const Matrix4 inv = view.viewProj.Inverse();
    glUniformMatrix4fv(invViewProjAt_, 1, GL_FALSE, inv.m);
    glUniform3f(eyeAt_, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(horizonAt_, air.skyHorizonColor.r, air.skyHorizonColor.g, air.skyHorizonColor.b);
    glUniform3f(zenithAt_, air.skyZenithColor.r, air.skyZenithColor.g, air.skyZenithColor.b);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    return 1;
}

}  // namespace bm
