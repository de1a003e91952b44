#include "platform/device/BusySpinner.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/time/Time.h"

namespace bm {

void BusySpinner::Bind(TypeBuilder<BusySpinner>& t) {
    FIELD(t, degreesPerSecond);
    STATE(t, untilScene);
}

void BusySpinner::Frame() {
    // The indicator covers the wait for a scene; once that scene is there, the wait is over.
    if (!untilScene.empty()) {
        Scene* active = SceneManager::Get().ActiveScene();
        if (active && active->name() == untilScene) {
            untilScene.clear();
            Device::HideBusyIndicator();
            return;
        }
    }
    // UI rotation is counter-clockwise for positive z (y points up), so a clockwise spin counts down.
    Vector3 e = transform()->localEuler();
    float z = std::fmod(e.z - degreesPerSecond * Time::unscaledFrameTime, 360.0f);
    if (z < 0) z += 360.0f;
    transform()->SetLocalEuler({e.x, e.y, z});
}

}  // namespace bm
