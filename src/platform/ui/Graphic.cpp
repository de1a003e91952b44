/*
 * Registers the settings that graphics share, with "enabled" going through SetEnabled instead of a
 * plain field.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Reflect.h"

namespace bm {

void Graphic::Bind(TypeBuilder<Graphic>& t) {
    t.Property<bool>(
        "enabled", [](const Graphic& g) { return g.enabled(); }, [](Graphic& g, bool v) { g.SetEnabled(v); });
    FIELD(t, color);
    FIELD(t, raycastTarget);
}

}  // namespace bm
