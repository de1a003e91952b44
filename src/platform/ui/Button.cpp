/*
 * Turns pointer events into clicks and into the look of a held button. Press, drag and release
 * keep two flags, held and still over; Tint and Frame read them to choose the colour and ease the
 * drawn scale, so both follow a finger that slides off and back.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/time/Time.h"

namespace bm {

void Button::Bind(TypeBuilder<Button>& t) {
    t.Property<bool>(
        "enabled", [](const Button& b) { return b.enabled(); }, [](Button& b, bool v) { b.SetEnabled(v); });
    FIELD(t, clickable);
    FIELD(t, onClick);
    FIELD(t, pressedColor);
    FIELD(t, disabledColor);
    FIELD(t, pressScale);
    FIELD(t, clickClip);
    FIELD(t, clickVolume);
    t.Check("pressScale", "must lie in (0, 1]", [](const Button& b) { return b.pressScale > 0 && b.pressScale <= 1; });
    t.State("isPressed", &Button::pressed_);
    t.State("shownScale", &Button::shownScale_);
}

namespace {
constexpr float kShrinkSeconds = 0.08f;  // from full size to the pressed size
constexpr float kDipSeconds = 0.1f;      // a quick click stays small this long
}  // namespace

void Button::Frame() {
    const float dt = Time::unscaledFrameTime;
    dip_ = std::max(0.0f, dip_ - dt);
    const float target = (pressed_ && over_) || dip_ > 0 ? pressScale : 1.0f;
    // The full shrink takes 0.08 s whatever its depth: at a pressScale of 0.92 that is 1 per
    // second, or 0.02 in a 0.02 s frame.
    const float step = (1 - pressScale) / kShrinkSeconds * dt;
    if (shownScale_ < target)
        shownScale_ = std::min(target, shownScale_ + step);
    else
        shownScale_ = std::max(target, shownScale_ - step);
}

Color Button::Tint() const {
    if (!clickable || !enabled()) return disabledColor;
    if (pressed_ && over_) return pressedColor;
    return Color::White();
}

void Button::PointerPressed(const PointerEventData& e) {
    if (!clickable) return;
    pressed_ = true;
    over_ = true;
}

void Button::PointerDragged(const PointerEventData& e) { over_ = e.over; }

void Button::PointerReleased(const PointerEventData& e) {
    bool wasPressed = pressed_;
    pressed_ = over_ = false;
    // Clickable is checked again: a press that made the button non-clickable
    // elsewhere must not click it.
    if (wasPressed && e.over && clickable && IsRunning()) {
        // Without the dip, a press and release between two frames would not show at all.
        dip_ = kDipSeconds;
        if (!clickClip.empty()) AudioSystem::Get().PlayOnce(clickClip.name, clickVolume, gameObject()->Path());
        // Last, so nothing here uses the button after its handlers have run.
        onClick.Fire();
    }
}

// A button switched off while held forgets the press, so a later release does not click.
void Button::Disabled() {
    pressed_ = over_ = false;
    shownScale_ = 1;
    dip_ = 0;
}

}  // namespace bm
