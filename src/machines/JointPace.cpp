#include "machines/JointPace.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
// A move larger than this in one step is no machine's step (the joint was set from outside, as
// by a replay): it is taken as it is and not scaled.
constexpr float kLargestStep = 10;

float Signed(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}
}  // namespace

void JointPace::Bind(TypeBuilder<JointPace>& t) {
    FIELD(t, channel);
    FIELD(t, factor);
    FIELD(t, min);
    FIELD(t, max);
    STATE(t, last);
}

float JointPace::Read() const {
    if (channel == "positionZ") return transform()->localPosition().z;
    const Vector3 e = transform()->localEuler();
    return Signed(channel == "eulerX" ? e.x : channel == "eulerZ" ? e.z : e.y);
}

void JointPace::Write(float value) {
    if (channel == "positionZ") {
        Vector3 p = transform()->localPosition();
        p.z = value;
        transform()->SetLocalPosition(p);
        return;
    }
    Vector3 e = transform()->localEuler();
    (channel == "eulerX" ? e.x : channel == "eulerZ" ? e.z : e.y) = value;
    transform()->SetLocalEuler(e);
}

void JointPace::Started() {
    if (channel != "eulerX" && channel != "eulerY" && channel != "eulerZ" && channel != "positionZ")
        Log::Info("JointPace on " + gameObject()->Path() + ": channel \"" + channel +
                  "\" is none of eulerX, eulerY, eulerZ, positionZ; it paces eulerY");
    last = Read();
}

void JointPace::FixedStep() {
    const float now = Read();
    float moved = now - last;
    if (channel != "positionZ") moved = Signed(moved);
    if (moved != 0 && std::fabs(moved) < kLargestStep) {
        const float extra = moved * (factor - 1);
        float paced = now + extra;
        // The machine may end a step just past its limit; the pace adds nothing beyond it.
        if (extra > 0 && paced > max) paced = std::max(now, max);
        if (extra < 0 && paced < min) paced = std::min(now, min);
        if (paced != now) Write(paced);
    }
    last = Read();
}

}  // namespace bm
