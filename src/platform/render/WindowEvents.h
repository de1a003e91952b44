#pragma once
#include <string_view>

#include "platform/math/Vector.h"

namespace bm {

/// Receives the device events the game window's event pump reads: mouse, touch, keyboard, gamepad
/// and the focus. The input layer implements it; the window only translates SDL's events. The
/// default of every event is to drop it.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    /// A key went down or up (SDL's key name in lower case: "space", "left", "a").
    virtual void KeyDown(std::string_view key) {}
    virtual void KeyUp(std::string_view key) {}
    /// The mouse button or a finger (0 for the mouse and the first finger) at a screen point in
    /// pixels, origin top left.
    virtual void PointerDown(Vector2 screenPixels, int finger) {}
    virtual void PointerUp(Vector2 screenPixels, int finger) {}
    virtual void PointerMove(Vector2 screenPixels, int finger) {}
    /// The mouse wheel turned, in notches: x to the right, y away from the user.
    virtual void Wheel(Vector2 notches) {}
    /// The device's tilt: the pull of gravity in g, tipped to the right is positive x.
    virtual void Tilt(Vector3 acceleration) {}
    /// Whether some device that reports its tilt is connected (it came or went).
    virtual void TiltSensor(bool present) {}
    /// A gamepad axis (-1..1) or button by SDL's name ("leftx", "a").
    virtual void GamepadAxis(std::string_view axis, float value) {}
    virtual void GamepadButton(std::string_view button, bool down) {}
    /// The window lost the keyboard focus: nothing may stay held.
    virtual void FocusLost() {}
};

}  // namespace bm
