/*
 * Turns a press on a UI element into a held axis value. While enabled the button is registered
 * with Input, which can ask it through ReadAxis; the press and release handlers only change the
 * state that ReadAxis looks at.
 */
#include "platform/input/ScreenAxisButton.h"

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"

namespace bm {

void ScreenAxisButton::Bind(TypeBuilder<ScreenAxisButton>& t) {
    FIELD(t, axisName);
    FIELD(t, axisValue);
    t.State("isPressed", &ScreenAxisButton::pressed_);
}

ScreenAxisButton::~ScreenAxisButton() { Input::RemoveAxisSource(this); }

bool ScreenAxisButton::ReadAxis(std::string_view axis, float& value) const {
    if (!pressed_ || axis != axisName) return false;
    // Only the sign counts: -0.3 gives -1, and 0 gives +1.
    value = axisValue < 0 ? -1.0f : 1.0f;
    return true;
}

void ScreenAxisButton::PointerPressed(const PointerEventData& e) {
    if (pressed_) return;  // a second finger on a held button changes nothing
    pressed_ = true;
    finger_ = e.finger;
    holdStamp = Input::NextHoldStamp();
}

void ScreenAxisButton::PointerReleased(const PointerEventData& e) {
    // A second finger was never stored by the press, so its release must not end the first one's
    // hold.
    if (e.finger != finger_) return;
    pressed_ = false;
    finger_ = -1;
}

void ScreenAxisButton::Enabled() { Input::AddAxisSource(this); }

// Clearing the press here keeps a button disabled under a finger from reading as held when it is
// enabled again.
void ScreenAxisButton::Disabled() {
    pressed_ = false;
    finger_ = -1;
    Input::RemoveAxisSource(this);
}

}  // namespace bm
