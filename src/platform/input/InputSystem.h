#pragma once
#include "platform/core/World.h"
#include "platform/render/WindowEvents.h"

namespace bm {

/// The engine system that delivers queued input at the start of every frame (frame step 1), and
/// the window's event sink: device events read by the window's pump are queued into `Input`.
class InputSystem : public EngineSystem, public WindowEvents {
public:
    static InputSystem& Get();
    void PollInput() override;

    void KeyDown(std::string_view key) override;
    void KeyUp(std::string_view key) override;
    void PointerDown(Vector2 screenPixels, int finger) override;
    void PointerUp(Vector2 screenPixels, int finger) override;
    void PointerMove(Vector2 screenPixels, int finger) override;
    void Wheel(Vector2 notches) override;
    void Tilt(Vector3 acceleration) override;
    void TiltSensor(bool present) override;
    void GamepadAxis(std::string_view axis, float value) override;
    void GamepadButton(std::string_view button, bool down) override;
    void FocusLost() override;
};

}  // namespace bm
