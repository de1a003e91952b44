#include "platform/render/PostPass.h"

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderText.h"  // made from shaders/ by the build

namespace bm {

// Post.vert and Post.frag: the luma of the pixel and its four diagonal corners tells whether it
// sits on an edge and which way the edge runs; two samples along the edge (linear filtering
// blends neighbours) replace the pixel there, four when that stays within the local range. Flat
// areas keep the pixel as it is.

bool PostPass::Attach(std::string* error) {
    program_ = BuildProgram(shaders::kPostVertex, shaders::kPostFragment, error);
    if (!program_) return false;
    texelAt_ = glGetUniformLocation(program_, "uTexel");
    samplerAt_ = glGetUniformLocation(program_, "uColor");
    glGenVertexArrays(1, &vao_);  // the triangle's corners come from the vertex index
    return true;
}

void PostPass::Detach() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    program_ = vao_ = fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

unsigned PostPass::Target(int w, int h) {
    if (fbo_ && width_ == w && height_ == h) return fbo_;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("edge smoothing framebuffer incomplete; drawing without it");
        width_ = height_ = -1;  // not tried again at this size
        return 0;
    }
    width_ = w;
    height_ = h;
    return fbo_;
}

int PostPass::Draw(unsigned target, int w, int h) {
    // The smoothed view covers the whole target, so the target needs no clear.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform1i(samplerAt_, 0);
    glUniform2f(texelAt_, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return 1;
}

}  // namespace bm
