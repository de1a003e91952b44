/*
 * Feeds device tilt to the input system as a steering axis: enabling takes a fresh stamp and
 * registers the component with Input, disabling or destroying unregisters it.
 */
#include "platform/input/TiltSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"

namespace bm {

void TiltSource::Bind(TypeBuilder<TiltSource>& t) {
    FIELD(t, sensitivity);
    FIELD(t, deadZone);
}

TiltSource::~TiltSource() { Input::RemoveAxisSource(this); }

bool TiltSource::ReadAxis(std::string_view axis, float& value) const {
    if (axis != "Horizontal" || Input::GetSteeringMode() != SteeringMode::Tilt) return false;
    float v = std::clamp(Input::Tilt().x * sensitivity, -1.0f, 1.0f);
    // The dead zone applies after scaling: 0.02 g at sensitivity 2 gives 0.04, which is ignored.
    if (std::abs(v) <= deadZone) return false;
    value = v;
    return true;
}

void TiltSource::Enabled() {
    holdStamp = Input::NextHoldStamp();
    Input::AddAxisSource(this);
}

void TiltSource::Disabled() { Input::RemoveAxisSource(this); }

}  // namespace bm
