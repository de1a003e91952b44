/*
 * Turns presses and releases into the onDown and onUp events, updating the held flag first so
 * listeners read the new state.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/core/Reflect.h"

namespace bm {

void PointerEvents::Bind(TypeBuilder<PointerEvents>& t) {
    FIELD(t, onDown);
    FIELD(t, onUp);
    t.State("isHeld", &PointerEvents::held_);
}

void PointerEvents::PointerPressed(const PointerEventData& e) {
    held_ = true;
    onDown.Fire();
}

void PointerEvents::PointerReleased(const PointerEventData& e) {
    held_ = false;
    onUp.Fire();
}

}  // namespace bm
