#pragma once
#include "platform/core/Component.h"
#include "platform/input/AxisSource.h"

namespace bm {

/// Steering by tilting the device: while the steering mode is `SteeringMode::Tilt`, holds
/// "Horizontal" at the sideways acceleration (Input::Tilt().x, in g) times `sensitivity`,
/// clamped to -1..1, whenever it is beyond `deadZone`.
class TiltSource : public Component, public AxisSource {
public:
    static void Bind(TypeBuilder<TiltSource>& t);
    ~TiltSource() override;

    float sensitivity = 2;   ///< axis value per g of sideways acceleration
    float deadZone = 0.05f;  ///< readings of at most this size (after sensitivity) hold nothing

    bool ReadAxis(std::string_view axis, float& value) const override;
    void Enabled() override;
    void Disabled() override;
};

}  // namespace bm
