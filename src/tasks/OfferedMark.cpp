/*
 * Each frame works out from the brick's collider, tag and drag state whether its mark should show,
 * and switches the mark only when its active state differs.
 */
#include "tasks/OfferedMark.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/DragControl.h"
#include "platform/physics/BoxCollider.h"

namespace bm {

void OfferedMark::Bind(TypeBuilder<OfferedMark>& t) { FIELD(t, mark); }

void OfferedMark::Frame() {
    if (!mark) return;
    auto* box = gameObject()->Find<BoxCollider>();
    auto* drag = gameObject()->Find<DragControl>();
    const bool offered = box && box->enabled() && gameObject()->HasTag("Brick") && !(drag && drag->IsDragging());
    if (mark->active() != offered) mark->SetActive(offered);
}

}  // namespace bm
