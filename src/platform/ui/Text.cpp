/*
 * Registers a text's fields, checks its font size and icon name, and replaces two defaults
 * inherited from Graphic.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"
#include "platform/ui/Icons.h"

namespace bm {

void Text::Bind(TypeBuilder<Text>& t) {
    FIELD(t, text);
    FIELD(t, fontSize);
    t.Check("fontSize", "must not be negative", [](const Text& x) { return x.fontSize >= 0; });
    FIELD(t, align);
    FIELD(t, font);
    FIELD(t, icon);
    t.Check("icon", "names no icon (known: " + std::string(Icons::Names()) + ")",
            [](const Text& x) { return x.icon.empty() || Icons::Codepoint(x.icon) != 0; });
}

Text::Text() {
    // Assigned in the body because these members belong to Graphic, and an initialiser list cannot
    // name a base class's members.
    color = Color(0.2f, 0.2f, 0.2f, 1);
    raycastTarget = false;
}

}  // namespace bm
