#include "platform/device/BusySpinner.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace bm {

void BusySpinner::Bind(TypeBuilder<BusySpinner>& t) { FIELD(t, degreesPerSecond); }

void BusySpinner::Frame() {
    // UI rotation is counter-clockwise for positive z (y points up), so a clockwise spin counts down.
    Vector3 e = transform()->localEulerAngles();
    float z = std::fmod(e.z - degreesPerSecond * Time::unscaledDeltaTime, 360.0f);
    if (z < 0) z += 360.0f;
    transform()->SetLocalEulerAngles({e.x, e.y, z});
}

}  // namespace bm
