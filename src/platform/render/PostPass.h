#pragma once
#include <string>

namespace bm {

/// Edge smoothing after the 3D view ("render.antialias": "fxaa"): the view is drawn into a
/// texture of this pass (Target), then onto the real target through the smoothing shader.
class PostPass {
public:
    /// Builds the smoothing program; false with `error` set when it does not build.
    bool Attach(std::string* error);
    /// Frees the program and the texture.
    void Detach();
    /// The framebuffer the 3D view is drawn into before smoothing, made or resized to w x h; 0
    /// when it cannot be made (then drawing goes on without smoothing).
    unsigned Target(int w, int h);
    /// Draws the smoothed view over the whole of `target`, a w x h framebuffer; returns the
    /// draw calls.
    int Draw(unsigned target, int w, int h);

private:
    unsigned program_ = 0, vao_ = 0;
    int texelAt_ = -1, samplerAt_ = -1;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace bm
