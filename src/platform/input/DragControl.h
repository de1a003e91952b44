#pragma once
#include "platform/core/EventList.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// Drags its object with the finger that pressed it. A scene object (pressed through its
/// collider) slides on the plane through the pressed point with normal `planeNormal` (world
/// space; the ground plane by default), keeping the offset between the press point and the
/// object; a UI element follows the finger in canvas units. The drag ends when the finger goes up
/// (`onEndDrag`) or when Cancel is called (no `onEndDrag`).
class DragControl : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<DragControl>& t);

    Vector3 planeNormal{0, 1, 0};  ///< normal of the drag plane in world space
    EventList onBeginDrag;         ///< fired when a press starts a drag
    EventList onEndDrag;           ///< fired when the finger goes up

    bool IsDragging() const { return dragging_; }
    /// Stops a drag in progress where the object is; the release that follows does nothing.
    void Cancel();

    void PointerPressed(const PointerEventData& e) override;
    void PointerDragged(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;
    void Disabled() override;

private:
    bool dragging_ = false;
    bool onUI_ = false;
    int finger_ = -1;
    Vector3 planePoint_;
    Vector3 offset_;      // object position minus the press point (scene drags)
    Vector3 startLocal_;  // local position at the press (UI drags)
    Vector2 pressPixels_;
};

}  // namespace bm
