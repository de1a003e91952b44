#pragma once
#include <string>
#include <string_view>

#include "platform/math/Vector.h"

namespace bm {

/// The player's input as the game reads it: named axes, keys and the pointer (mouse or first
/// finger). Windowed it is fed by SDL events; headless by the scenario runner. Both go through
/// the same hit-testing of UI and scene objects.
class Input {
public:
    /// Value of a named axis ("Horizontal", "Vertical", the cranes' axes) in [-1, 1]: the
    /// on-screen control holding it, else keyboard and gamepad bindings, else a value held by the runner.
    static float GetAxis(std::string_view name);
    /// Key held ("space", "a", "left", "escape", ...: SDL key names in lower case).
    static bool GetKey(std::string_view key);
    /// Key went down this frame.
    static bool GetKeyDown(std::string_view key);
    /// Key went up this frame.
    static bool GetKeyUp(std::string_view key);
    /// Pointer pressed this frame / released this frame / held.
    static bool GetPointerDown();
    static bool GetPointerUp();
    static bool GetPointer();
    /// Pointer position in screen pixels, origin top left, y down.
    static Vector2 PointerPosition();

    // Feeding input (the window's event pump and the scenario runner).
    /// Holds a named axis at `value` until set again (0 releases it).
    static void HoldAxis(std::string_view name, float value);
    static void PointerDown(Vector2 screenPixels, int finger = 0);
    static void PointerUp(Vector2 screenPixels, int finger = 0);
    static void PointerMove(Vector2 screenPixels, int finger = 0);
    static void KeyDown(std::string_view key);
    static void KeyUp(std::string_view key);
    /// A press and release in the middle of a UI element (the runner's click); false with a log
    /// line when the element is not on screen.
    static bool Click(class GameObject* uiElement);
    /// Forgets all held input (tests).
    static void Reset();
};

}  // namespace bm
