#pragma once
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/input/Input.h"

namespace bm {

BM_ENUM_NAMES(SteeringMode, "Wheel", "Arrows", "Tilt");

/// Shows the on-screen controls of the selected steering mode and hides the others: `wheel`
/// (the steering wheel), `arrows` (the left/right arrow buttons), `tilt` (whatever the tilt mode
/// shows, may be empty). Follows Input::GetSteeringMode every frame; the Select operations set it.
/// Tilt on a device without a tilt sensor (Input::HasTiltSensor) shows the arrow buttons and the
/// `noTiltSensor` notice instead of `tilt`, and logs the notice once each time it comes up, so
/// the buttons and the keyboard steer as before.
class SteeringModePanel : public Component {
public:
    static void Bind(TypeBuilder<SteeringModePanel>& t);

    Ref<GameObject> wheel;         ///< shown in SteeringMode::Wheel
    Ref<GameObject> arrows;        ///< shown in SteeringMode::Arrows
    Ref<GameObject> tilt;          ///< shown in SteeringMode::Tilt
    Ref<GameObject> noTiltSensor;  ///< shown, with `arrows`, in SteeringMode::Tilt on a device without a tilt sensor

    void SelectWheel();
    void SelectArrows();
    void SelectTilt();
    /// Activates the controls of the current mode now.
    void Apply();

    void Started() override;
    void Frame() override;

private:
    SteeringMode shown_ = SteeringMode::Wheel;
    bool sensor_ = false;  // Input::HasTiltSensor when last applied
    bool applied_ = false;
};

}  // namespace bm
