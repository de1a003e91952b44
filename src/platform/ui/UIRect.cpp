#include "platform/ui/UIRect.h"

#include "platform/core/Reflect.h"

namespace bm {

void UIRect::Bind(TypeBuilder<UIRect>& t) {
    FIELD(t, size);
    FIELD(t, anchor);
    FIELD(t, stretch);
}

}  // namespace bm
