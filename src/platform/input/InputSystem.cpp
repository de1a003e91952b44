/*
 * Relays the window's device events to Input one for one, in the order they arrive, with no
 * filtering and no state of its own. PollInput is the engine's per-frame entry and calls
 * Input::Poll.
 */
#include "platform/input/InputSystem.h"

#include "platform/core/Installed.h"
#include "platform/input/Input.h"

namespace bm {

InputSystem& InputSystem::Get() { return Installed<InputSystem>::Get("InputSystem"); }

void InputSystem::PollInput() { Input::Poll(); }

void InputSystem::KeyDown(std::string_view key) { Input::KeyDown(key); }
void InputSystem::KeyUp(std::string_view key) { Input::KeyUp(key); }
void InputSystem::PointerDown(Vector2 p, int finger) { Input::PointerDown(p, finger); }
void InputSystem::PointerUp(Vector2 p, int finger) { Input::PointerUp(p, finger); }
void InputSystem::PointerMove(Vector2 p, int finger) { Input::PointerMove(p, finger); }
void InputSystem::Wheel(Vector2 notches) { Input::Wheel(notches); }
void InputSystem::Tilt(Vector3 acceleration) { Input::SetTilt(acceleration); }
void InputSystem::TiltSensor(bool present) { Input::SetTiltSensor(present); }
void InputSystem::GamepadAxis(std::string_view axis, float value) { Input::GamepadAxis(axis, value); }
void InputSystem::GamepadButton(std::string_view button, bool down) { Input::GamepadButton(button, down); }
// Focus loss carries no key or finger, so it becomes one release call on Input instead of separate
// KeyUp and PointerUp calls.
void InputSystem::FocusLost() { Input::ReleaseAll(); }

}  // namespace bm
