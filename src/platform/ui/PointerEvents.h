#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// Press and release events of a UI element or of a scene object (hit through its collider by
/// the main camera's ray). `onUp` fires when the finger that pressed the object goes up,
/// wherever that happens. Code subscribes with onDown.Listen / onUp.Listen.
class PointerEvents : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<PointerEvents>& t);

    EventList onDown;  ///< fired when a press lands on this object
    EventList onUp;    ///< fired when that press ends

    /// Held down by a finger.
    bool IsHeld() const { return held_; }

    void PointerPressed(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;

private:
    bool held_ = false;
};

}  // namespace bm
