#include "platform/input/SteeringModePanel.h"

#include "platform/core/Reflect.h"

namespace bm {

void SteeringModePanel::Bind(TypeBuilder<SteeringModePanel>& t) {
    FIELD(t, wheel);
    FIELD(t, arrows);
    FIELD(t, tilt);
    t.State("mode", &SteeringModePanel::shown_);
    CALL(t, SelectWheel);
    CALL(t, SelectArrows);
    CALL(t, SelectTilt);
}

void SteeringModePanel::SelectWheel() { Input::SetSteeringMode(SteeringMode::Wheel); Apply(); }
void SteeringModePanel::SelectArrows() { Input::SetSteeringMode(SteeringMode::Arrows); Apply(); }
void SteeringModePanel::SelectTilt() { Input::SetSteeringMode(SteeringMode::Tilt); Apply(); }

void SteeringModePanel::Apply() {
    shown_ = Input::GetSteeringMode();
    applied_ = true;
    auto show = [](const Ref<GameObject>& go, bool on) {
        if (GameObject* g = go.Get(); g && g->activeSelf() != on) g->SetActive(on);
    };
    show(wheel, shown_ == SteeringMode::Wheel);
    show(arrows, shown_ == SteeringMode::Arrows);
    show(tilt, shown_ == SteeringMode::Tilt);
}

void SteeringModePanel::Started() { Apply(); }

void SteeringModePanel::Frame() {
    if (!applied_ || shown_ != Input::GetSteeringMode()) Apply();
}

}  // namespace bm
