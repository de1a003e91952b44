#include "platform/ui/UIRect.h"

#include "platform/core/Reflect.h"

namespace bm {

void UIRect::Bind(TypeBuilder<UIRect>& t) {
    FIELD(t, size);
    FIELD(t, anchor);
    FIELD(t, pivot);
    FIELD(t, stretch);
    FIELD(t, safeArea);
    // Only a stretched rect may shrink below its parent with a negative size.
    t.Check("size", "must not be negative unless the rect stretches",
            [](const UIRect& r) { return r.stretch || (r.size.x >= 0 && r.size.y >= 0); });
}

}  // namespace bm
