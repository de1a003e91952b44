#pragma once
#include "platform/math/Matrix4.h"
#include "platform/math/Vector.h"
#include "platform/render/DrawingSettings.h"

namespace bm {

class Camera;

/// What the passes of one frame share: the camera's view, the sun and its shadow map, and the
/// point lights that light the shapes.
struct FrameView {
    int width = 0, height = 0;  ///< framebuffer pixels drawn into
    Matrix4 viewProj;           ///< world to the camera's clip space
    Vector3 eye;                ///< the camera's position, world metres
    Vector3 forward;            ///< the camera's looking direction

    Vector3 sunDir{0, 1, 0};       ///< towards the first running directional light (straight up without one)
    Vector3 sunColor{0, 0, 0};     ///< its colour times its intensity; black without one
    bool shadows = false;          ///< the sun throws shadows this frame (and something casts them)
    Matrix4 lightViewProj;         ///< world to the shadow map's clip space
    float shadowBias[2] = {0, 0};  ///< light depth added against self-shadowing: constant, per unit of slope
    int shadowSize = 1024;         ///< edge of the shadow map in texels
    unsigned shadowMap = 0;        ///< GL texture of the shadow map
    ShadowFilter shadowFilter = ShadowFilter::pcf;

    int pointCount = 0;         ///< point lights used, up to four
    float pointPos[16] = {};    ///< each light's position and range (x, y, z, metres)
    float pointColor[12] = {};  ///< each light's colour times its intensity

    /// The view of `camera` on a w x h framebuffer, lit by the scene's sun and the four point
    /// lights nearest the camera; shadows as the sun asks (the shadow pass aims the map).
    static FrameView Of(const Camera& camera, int w, int h);
};

}  // namespace bm
