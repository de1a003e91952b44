/*
 * Collects the camera and light values for one frame into a plain struct. The camera comes first
 * because the point lights are ranked by distance from its eye; a scene without running lights
 * keeps the struct's defaults.
 */
#include "platform/render/FrameView.h"

#include <algorithm>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace bm {

FrameView FrameView::Of(const Camera& camera, int w, int h) {
    FrameView v;
    v.width = w;
    v.height = h;
    // Height 0 divides by 1 instead, and an aspect of 0 from zero width is replaced by 1 in
    // ProjectionMatrix.
    v.viewProj = camera.ProjectionMatrix(static_cast<float>(w) / std::max(h, 1)) * camera.ViewMatrix();
    v.eye = camera.transform()->position();
    v.forward = camera.transform()->forward();

    const Light* sun = nullptr;
    for (Light* l : Light::Live())
        if (l->kind == LightKind::directional && l->IsRunning()) {
            sun = l;
            break;
        }
    if (sun) {
        Vector3 travel = sun->transform()->forward().Normalized();
        // A zero direction counts as shining straight down, so sunDir becomes (0, 1, 0).
        if (travel == Vector3::Zero()) travel = {0, -1, 0};
        v.sunDir = -travel;
        v.sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity};
        v.shadows = sun->shadows;
    }

    // The four point lights nearest the camera.
    std::vector<const Light*> points;
    for (Light* l : Light::Live())
        if (l->kind == LightKind::point && l->IsRunning()) points.push_back(l);
    // Squared distances sort the same as real ones and need no square root.
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return (a->transform()->position() - v.eye).SqrMagnitude() <
               (b->transform()->position() - v.eye).SqrMagnitude();
    });
    // The arrays hold exactly four lights: 4 * 4 position floats and 4 * 3 colour floats.
    if (points.size() > 4) points.resize(4);
    v.pointCount = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        Vector3 p = points[i]->transform()->position();
        // For example, light 2 fills pointPos[8] to [11] and pointColor[6] to [8].
        v.pointPos[i * 4 + 0] = p.x;
        v.pointPos[i * 4 + 1] = p.y;
        v.pointPos[i * 4 + 2] = p.z;
        v.pointPos[i * 4 + 3] = std::max(points[i]->range, 0.001f);
        v.pointColor[i * 3 + 0] = points[i]->color.r * points[i]->intensity;
        v.pointColor[i * 3 + 1] = points[i]->color.g * points[i]->intensity;
        v.pointColor[i * 3 + 2] = points[i]->color.b * points[i]->intensity;
    }
    return v;
}

}  // namespace bm
