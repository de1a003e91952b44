#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"

namespace bm {

class AxisSource;
class ContextPart;
class GameObject;

/// Which on-screen control steers the player's vehicle. The vehicle controller reads only the
/// "Horizontal" axis; the selected mode decides which control feeds it: the on-screen steering
/// wheel (`SteeringWheel`), the left/right arrow buttons (two `ScreenAxisButton`s on
/// "Horizontal") or the device's tilt (`TiltSource`). `SteeringModePanel` shows the matching
/// controls. The keyboard and gamepad steer in every mode.
enum class SteeringMode { Wheel, Arrows, Tilt };

/// The player's input as the game reads it: named axes, keys and the pointer (mouse or first
/// finger). Windowed it is fed by SDL events; headless by the scenario runner. Both go through
/// the same hit-testing of UI and scene objects.
///
/// Fed input is queued and takes effect when the next frame polls input (frame step 1): presses
/// and releases reach their UI elements and scene objects there, and GetPointerDown / KeyPressed
/// are true for that one frame. A finger (or key) changes at most once per frame: a release
/// queued right after its press is delivered one frame later, so every press is seen by the game.
///
/// Desktop bindings of the named axes (keyboard / gamepad; the crane and excavator axes read
/// exactly -1 or +1, a stick counting once it is past half way):
///   Horizontal        a d, left right        left stick x, d-pad left/right
///   Vertical          s w, down up           left stick y (up +1), d-pad down/up
///   StateRotatPart    q e                    right stick x
///   ExcvatorBody      q e                    right stick x
///   BigPart           r f                    right stick y (up -1: the crane's boom rises at -1)
///   ExcvatorArm       f r                    right stick y (up +1)
///   InnerPart         g t                    left / right shoulder
///   StateScroll       g t                    left / right shoulder
///   ExcvatorForeArm   g t                    left / right shoulder
///   Rope              h y                    left / right trigger
///   ExcvatorHand      h y                    left / right trigger
/// (first key -1, second +1; both held: 0). r raises a boom and f lowers it on every machine.
class Input {
public:
    /// Value of a named axis ("Horizontal", "Vertical", the cranes' axes) in [-1, 1]: the
    /// on-screen control holding it, else keyboard and gamepad bindings, else a value held by the runner.
    static float AxisValue(std::string_view name);
    /// Key held ("space", "a", "left", "escape", ...: SDL key names in lower case).
    static bool KeyHeld(std::string_view key);
    /// Key went down this frame.
    static bool KeyPressed(std::string_view key);
    /// Key went up this frame.
    static bool GetKeyUp(std::string_view key);
    /// Pointer pressed this frame / released this frame / held.
    static bool GetPointerDown();
    static bool GetPointerUp();
    static bool GetPointer();
    /// Pointer position in screen pixels, origin top left, y down.
    static Vector2 PointerPosition();
    /// Number of fingers (mouse buttons count as finger 0) held now.
    static int FingerCount();
    /// Whether `finger` is held, and where it is (screen pixels).
    static bool GetFinger(int finger);
    static Vector2 FingerPosition(int finger);
    /// The object whose handlers the press of `finger` went to, or nullptr.
    static GameObject* PressedObject(int finger = 0);
    /// Where the press of a held `finger` began (screen pixels).
    static Vector2 PressPosition(int finger = 0);
    /// Mouse wheel turned this frame, in notches: x to the right, y away from the user.
    static Vector2 WheelDelta();
    /// Hands the press of a held `finger` to `owner`'s pointer handlers (a scroll view taking a
    /// drag that began on a button): the handlers that had it are told the finger went up away
    /// from their object, so a button clicks nothing, and `owner`'s handlers get the drags and
    /// the release from then on. Nothing happens when the finger is not held.
    static void TakePress(int finger, GameObject* owner);
    /// While muted every named axis reads 0, whoever holds it (a full-screen ad is up).
    static void SetAxesMuted(bool muted);
    static bool AxesMuted();
    /// While a modal layer is set (a full-screen ad), presses reach only the UI elements under
    /// `layer`: one anywhere else reaches nothing (no other UI, no scene object), and the game's
    /// own reads of the pointer (GetPointerDown, GetPointerUp, GetPointer) read nothing.
    /// nullptr ends it; so does the layer's object going away.
    static void SetModalLayer(GameObject* layer);
    static GameObject* ModalLayer();

    /// Whether the player has control of the machines now: the game's answer (installed once with
    /// SetControlAnswer), yes while none is installed. Vehicles and machines ask it before they
    /// read the player's input, and stand still while it is no.
    static bool PlayerHasControl();
    /// Installs the function that answers PlayerHasControl (nullptr: always yes).
    static void SetControlAnswer(bool (*answer)());

    // Feeding input (the window's event pump and the scenario runner).
    /// Holds a named axis at `value` until set again (0 releases it).
    static void HoldAxis(std::string_view name, float value);
    static void PointerDown(Vector2 screenPixels, int finger = 0);
    static void PointerUp(Vector2 screenPixels, int finger = 0);
    static void PointerMove(Vector2 screenPixels, int finger = 0);
    static void KeyDown(std::string_view key);
    static void KeyUp(std::string_view key);
    /// The mouse wheel turned by `notches` (x right, y away from the user).
    static void Wheel(Vector2 notches);
    /// A gamepad axis by its SDL name ("leftx", "lefty", "rightx", "righty", "lefttrigger",
    /// "righttrigger"), -1..1 (triggers 0..1; y positive down as SDL reports it).
    static void GamepadAxis(std::string_view axis, float value);
    /// A gamepad button by its SDL name ("a", "dpleft", "leftshoulder", ...).
    static void GamepadButton(std::string_view button, bool down);
    /// Device acceleration in g (x to the right of the screen); what `TiltSource` steers by.
    static void SetTilt(Vector3 acceleration);
    static Vector3 Tilt();
    /// Whether the device can report its tilt (a phone, or a pad with an accelerometer); false
    /// until the window finds one. A property of the device: Reset leaves it as it is.
    static void SetTiltSensor(bool present);
    static bool HasTiltSensor();
    /// Lets go of every key, finger and gamepad control (the window lost focus).
    static void ReleaseAll();
    /// Lets go of every axis held by HoldAxis (a bot handing over to the next level's bot).
    static void ReleaseHeldAxes();
    /// A press and release in the middle of a UI element (the runner's click); false with a log
    /// line when the element is not on screen. The press is delivered at the next frame's input
    /// poll and the release one frame later, so a button's onClick fires in the second frame.
    static bool Click(class GameObject* uiElement);
    /// Forgets all held input (tests).
    static void Reset();
    /// The input state the engine context owns (queued events, fingers, keys, axis sources).
    static std::unique_ptr<ContextPart> MakeState();

    /// Selects which on-screen control feeds "Horizontal" (the vehicle controller's steering input).
    static void SetSteeringMode(SteeringMode mode);
    static SteeringMode GetSteeringMode();

    // On-screen controls.
    /// Registers a control that can hold named axes (while enabled).
    static void AddAxisSource(AxisSource* source);
    static void RemoveAxisSource(AxisSource* source);
    /// A number larger than every one handed out before (orders which control took an axis last).
    static unsigned long NextHoldStamp();

    /// Frame step 1: delivers the queued input (called by the input system).
    static void Poll();
};

}  // namespace bm
