#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/input/AxisSource.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// An on-screen button that holds a named axis at exactly -1 or +1 while a finger presses it
/// and releases it (0) when the finger goes up, wherever that is. The cranes and the excavator
/// read their axes from these; a pair on "Horizontal" makes the vehicle's arrow buttons.
class ScreenAxisButton : public Component, public PointerHandler, public AxisSource {
public:
    static void Bind(TypeBuilder<ScreenAxisButton>& t);
    ~ScreenAxisButton() override;

    std::string axisName = "Horizontal";  ///< the named axis this button holds
    float axisValue = 1;                  ///< its sign is used: -1 when negative, else +1

    bool IsPressed() const { return pressed_; }

    bool ReadAxis(std::string_view axis, float& value) const override;
    void PointerPressed(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;
    void Enabled() override;
    void Disabled() override;

private:
    bool pressed_ = false;
    int finger_ = -1;
};

}  // namespace bm
