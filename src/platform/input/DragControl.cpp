/*
 * Moves the object from one finger's pointer events. The press records where everything started,
 * each drag works out the position from that record, and the release forgets the finger. Whether
 * the canvas or the plane path runs is fixed at the press by `onUI`.
 */
#include "platform/input/DragControl.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScenePick.h"
#include "platform/ui/UILayout.h"

namespace bm {

void DragControl::Bind(TypeBuilder<DragControl>& t) {
    FIELD(t, planeNormal);
    FIELD(t, onBeginDrag);
    FIELD(t, onEndDrag);
    t.State("isDragging", &DragControl::dragging_);
    CALL(t, Cancel);
}

void DragControl::Cancel() {
    dragging_ = false;
    finger_ = -1;
}

void DragControl::PointerPressed(const PointerEventData& e) {
    // While a drag runs, a second finger's press is ignored and can't replace the recorded start.
    if (dragging_ || !Input::PlayerHasControl()) return;
    dragging_ = true;
    finger_ = e.finger;
    onUI_ = e.onUI;
    pressPixels_ = e.pressPosition;
    startLocal_ = transform()->localPosition();
    planePoint_ = e.worldPoint;
    offset_ = transform()->position() - e.worldPoint;
    onBeginDrag.Fire();
}

void DragControl::PointerDragged(const PointerEventData& e) {
    if (!dragging_ || e.finger != finger_ || !Input::PlayerHasControl()) return;
    if (onUI_) {
        Vector2 d = UILayout::ScreenToCanvas(e.position) - UILayout::ScreenToCanvas(pressPixels_);
        transform()->SetLocalPosition(startLocal_ + Vector3{d.x, d.y, 0});
        return;
    }
    auto ray = ScenePick::ScreenRay(e.position);
    Vector3 n = planeNormal.Normalized();
    if (!ray || n == Vector3::Zero()) return;
    float denom = Vector3::Dot(n, ray->direction);
    if (std::abs(denom) < 1e-6f) return;  // looking along the plane: no point to follow
    // Ray parameter where the ray meets the plane: with normal (0,1,0), origin 10 above the plane
    // and direction y of -0.5, it is -10 / -0.5 = 20.
    float dist = Vector3::Dot(n, planePoint_ - ray->origin) / denom;
    if (dist < 0) return;  // the plane lies behind the camera there
    transform()->SetPosition(ray->GetPoint(dist) + offset_);
}

void DragControl::PointerReleased(const PointerEventData& e) {
    // PlayerHasControl isn't asked here, so a drag still ends after control was lost.
    if (!dragging_ || e.finger != finger_) return;
    dragging_ = false;
    finger_ = -1;
    onEndDrag.Fire();
}

void DragControl::Disabled() { Cancel(); }

}  // namespace bm
