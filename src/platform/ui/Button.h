#pragma once
#include "platform/core/EventList.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// A pressable UI element. `onClick` fires when a press that began on the button is released
/// over it, as on a phone; sliding off before letting go cancels the click. While held the
/// button's own graphic is tinted with `pressedColor`; while not interactable with `disabledColor`.
/// A button that is not interactable (or disabled) still hides what lies below it from presses.
class Button : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<Button>& t);

    bool interactable = true;                        ///< reacts to presses
    EventList onClick;                               ///< fired on release over the button
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};      ///< tint while held and over the button
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< tint while not interactable or disabled

    /// Held by a finger (whether or not the finger is still over it).
    bool IsPressed() const { return pressed_; }
    /// Colour multiplied onto the button's own graphic: white, pressed or disabled tint.
    Color Tint() const;

    void PointerPressed(const PointerEventData& e) override;
    void PointerDragged(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;
    void Disabled() override;

private:
    bool pressed_ = false;
    bool over_ = false;
};

}  // namespace bm
