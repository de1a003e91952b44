#pragma once
#include <string>

namespace bm {

class Camera;
class SceneBatches;
struct FrameView;

/// The sun's shadow map: one square depth map over the stretch of ground in front of the camera,
/// drawn from the sun with the casters of the frame, only round them.
class ShadowPass {
public:
    /// Builds the depth program; false with `error` set when it does not build.
    bool Attach(std::string* error);
    /// Frees the program and the map.
    void Detach();

    /// Aims the map for the frame (making it, or making it again at a new size): sets the
    /// view's light matrix, bias, map and size. Call only when the view's sun casts shadows.
    void Aim(const Camera& camera, FrameView& view);
    /// Draws the casters of the batches' shadow-map run into the map; returns the draw calls.
    int Draw(const FrameView& view, SceneBatches& batches);

    /// Edge of the map in texels (default 1024); takes effect at the next frame.
    int size() const { return size_; }
    void SetSize(int texels) { size_ = texels; }
    /// Distance in metres in front of the camera that shadows cover (default 60).
    void SetDistance(float metres) { distance_ = metres; }

private:
    void EnsureMap();

    unsigned program_ = 0;
    int lightViewProjAt_ = -1;
    unsigned texture_ = 0, fbo_ = 0;
    int size_ = 1024, allocated_ = 0;
    float distance_ = 60;
};

}  // namespace bm
