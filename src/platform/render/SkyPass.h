#pragma once
#include <string>

namespace bm {

class Atmosphere;
struct FrameView;

/// The gradient sky: the atmosphere's horizon colour shading up to its zenith colour, drawn
/// after the opaque shapes on every pixel they leave.
class SkyPass {
public:
    /// Builds the sky program; false with `error` set when it does not build.
    bool Attach(std::string* error);
    /// Frees the program.
    void Detach();
    /// Draws the sky behind what the view holds; returns the draw calls.
    int Draw(const FrameView& view, const Atmosphere& air);

private:
    unsigned program_ = 0, vao_ = 0;
    int invViewProjAt_ = -1, eyeAt_ = -1, horizonAt_ = -1, zenithAt_ = -1;
};

}  // namespace bm
