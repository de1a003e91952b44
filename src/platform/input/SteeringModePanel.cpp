/*
 * Keeps the active flags of four scene objects in step with the steering mode held by Input. The
 * Select calls write the mode and apply it at once. Frame compares mode and sensor with the values
 * last applied, so a change made elsewhere also reaches the screen.
 */
#include "platform/input/SteeringModePanel.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace bm {

void SteeringModePanel::Bind(TypeBuilder<SteeringModePanel>& t) {
    FIELD(t, wheel);
    FIELD(t, arrows);
    FIELD(t, tilt);
    FIELD(t, noTiltSensor);
    t.State("mode", &SteeringModePanel::shown_);
    CALL(t, SelectWheel);
    CALL(t, SelectArrows);
    CALL(t, SelectTilt);
}

void SteeringModePanel::SelectWheel() {
    Input::SetSteeringMode(SteeringMode::Wheel);
    Apply();
}
void SteeringModePanel::SelectArrows() {
    Input::SetSteeringMode(SteeringMode::Arrows);
    Apply();
}
void SteeringModePanel::SelectTilt() {
    Input::SetSteeringMode(SteeringMode::Tilt);
    Apply();
}

void SteeringModePanel::Apply() {
    // Must be read before the fields below are overwritten. Checking applied_ keeps the initial
    // field values from passing as an earlier fallback.
    const bool wasFallback = applied_ && shown_ == SteeringMode::Tilt && !sensor_;
    shown_ = Input::GetSteeringMode();
    sensor_ = Input::HasTiltSensor();
    applied_ = true;
    const bool fallback = shown_ == SteeringMode::Tilt && !sensor_;
    auto show = [](const Ref<GameObject>& go, bool on) {
        // A reference that resolves to null is skipped, so unused slots may stay empty.
        if (GameObject* g = go.Get(); g && g->active() != on) g->SetActive(on);
    };
    show(wheel, shown_ == SteeringMode::Wheel);
    show(arrows, shown_ == SteeringMode::Arrows || fallback);
    show(tilt, shown_ == SteeringMode::Tilt && !fallback);
    show(noTiltSensor, fallback);
    if (fallback && !wasFallback) Log::Info("No tilt sensor on this device: using the buttons");
}

void SteeringModePanel::Started() { Apply(); }

void SteeringModePanel::Frame() {
    if (!applied_ || shown_ != Input::GetSteeringMode() || sensor_ != Input::HasTiltSensor()) Apply();
}

}  // namespace bm
