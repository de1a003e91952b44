#include "platform/ui/Button.h"

#include "platform/core/Reflect.h"

namespace bm {

void Button::Bind(TypeBuilder<Button>& t) {
    t.Property<bool>("enabled", [](const Button& b) { return b.enabled(); }, [](Button& b, bool v) { b.SetEnabled(v); });
    FIELD(t, interactable);
    FIELD(t, onClick);
    FIELD(t, pressedColor);
    FIELD(t, disabledColor);
    t.State("isPressed", &Button::pressed_);
}

Color Button::Tint() const {
    if (!interactable || !enabled()) return disabledColor;
    if (pressed_ && over_) return pressedColor;
    return Color::White();
}

void Button::PointerPressed(const PointerEventData& e) {
    if (!interactable) return;
    pressed_ = true;
    over_ = true;
}

void Button::PointerDragged(const PointerEventData& e) { over_ = e.over; }

void Button::PointerReleased(const PointerEventData& e) {
    bool wasPressed = pressed_;
    pressed_ = over_ = false;
    // Interactable is checked again: a press that made the button non-interactable
    // elsewhere must not click it.
    if (wasPressed && e.over && interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::Disabled() { pressed_ = over_ = false; }

}  // namespace bm
