/*
 * Recomputes the camera's vertical angle late in each frame from the angle saved at the start, not
 * from the last result, so the view follows a resized screen without drifting.
 */
#include "machines/WideView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"

namespace bm {

namespace {
constexpr float kWidest = 120;  // degrees: wider than this the view is more distortion than floor
constexpr float kRadians = 3.14159265f / 180;
}  // namespace

void WideView::Bind(TypeBuilder<WideView>& t) {
    FIELD(t, aspect);
    STATE(t, baseFieldOfView);
}

void WideView::Started() {
    if (auto* camera = gameObject()->Find<Camera>()) {
        baseFieldOfView = camera->fieldOfView;
    } else {
        Log::Info("WideView on " + gameObject()->Path() + ": no Camera to widen");
    }
}

void WideView::LateFrame() {
    auto* camera = gameObject()->Find<Camera>();
    if (!camera) return;
    // A height of zero counts as 1, which keeps the division finite.
    const float screen = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
    float fov = baseFieldOfView;
    if (screen < aspect) {
        // Half the view's width at unit distance. With 60 degrees and 16:9 it is about 1.026, so a
        // square screen gets about 91.5 degrees, while 9:16 would need over 122 and is held at
        // 120.
        const float halfWidth = std::tan(baseFieldOfView * kRadians / 2) * aspect;
        fov = std::min(kWidest, 2 * std::atan(halfWidth / screen) / kRadians);
    }
    camera->fieldOfView = fov;
}

}  // namespace bm
