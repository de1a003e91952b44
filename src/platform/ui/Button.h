#pragma once
#include "platform/core/AssetRef.h"
#include "platform/core/EventList.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// A pressable UI element. `onClick` fires when a press that began on the button is released
/// over it, as on a phone; sliding off before letting go cancels the click. While held the
/// button's own graphic is tinted with `pressedColor`; while not clickable with `disabledColor`.
/// A button that is not clickable (or disabled) still hides what lies below it from presses.
/// For feedback a held button is drawn at `pressScale` of its size (easing there and back in
/// real time, so it also works while the game is paused), a click dips it once even when press
/// and release come together, and every click plays `clickClip`.
class Button : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<Button>& t);

    bool clickable = true;                           ///< reacts to presses
    EventList onClick;                               ///< fired on release over the button
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};      ///< tint while held and over the button
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< tint while not clickable or disabled
    float pressScale = 0.92f;                        ///< drawn size while held, 1: no change
    AssetRef clickClip{"click"};                     ///< sound of a click; empty: silent
    float clickVolume = 0.7f;                        ///< 0..1

    /// Held by a finger (whether or not the finger is still over it).
    bool IsPressed() const { return pressed_; }
    /// Colour multiplied onto the button's own graphic: white, pressed or disabled tint.
    Color Tint() const;
    /// Scale the button is drawn at now (1 at rest, down to `pressScale` while held).
    float ShownScale() const { return shownScale_; }

    void PointerPressed(const PointerEventData& e) override;
    void PointerDragged(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;
    void Disabled() override;
    void Frame() override;

private:
    bool pressed_ = false;
    bool over_ = false;
    float shownScale_ = 1;
    float dip_ = 0;  // seconds the shrink is held after a quick click
};

}  // namespace bm
