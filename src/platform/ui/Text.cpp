#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"

namespace bm {

void Text::Bind(TypeBuilder<Text>& t) {
    FIELD(t, text);
    FIELD(t, fontSize);
    FIELD(t, align);
}

Text::Text() {
    color = Color(0.2f, 0.2f, 0.2f, 1);
    raycastTarget = false;
}

}  // namespace bm
