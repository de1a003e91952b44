#pragma once
#include "platform/core/Component.h"
#include "platform/input/AxisSource.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// The on-screen steering wheel (a UI element). A finger turns it about its centre up to
/// `maxAngle` degrees either way; let go, it turns back to the middle at `returnSpeed`, in real
/// time. While the steering mode is `SteeringMode::Wheel` and the wheel is held or not yet back
/// in the middle, it holds "Horizontal" at angle / maxAngle (clockwise, to the right, positive).
/// The object's own rotation shows the turn.
class SteeringWheel : public Component, public PointerHandler, public AxisSource {
public:
    static void Bind(TypeBuilder<SteeringWheel>& t);
    ~SteeringWheel() override;

    float maxAngle = 180;     ///< degrees of turn for a full steer
    float returnSpeed = 360;  ///< degrees per second back to the middle when let go

    /// Turn in degrees, clockwise positive.
    float Angle() const { return angle_; }

    bool ReadAxis(std::string_view axis, float& value) const override;
    void PointerPressed(const PointerEventData& e) override;
    void PointerDragged(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;
    void Enabled() override;
    void Disabled() override;
    void Frame() override;

private:
    bool PointerAngle(Vector2 pixels, float& degrees) const;
    void SetAngle(float a);

    float angle_ = 0;
    bool held_ = false;
    int finger_ = -1;
    float lastPointer_ = 0;
};

}  // namespace bm
