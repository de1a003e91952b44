/*
 * Keeps the list of enabled canvases, adding each at the end as it is enabled and taking it out
 * when disabled or destroyed.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/LiveList.h"
#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<Canvas*>& List() { return LiveList<Canvas>::Get("the canvas list"); }
}  // namespace

void Canvas::Bind(TypeBuilder<Canvas>& t) {
    t.Property<bool>(
        "enabled", [](const Canvas& c) { return c.enabled(); }, [](Canvas& c, bool v) { c.SetEnabled(v); });
    FIELD(t, drawOrder);
}

const std::vector<Canvas*>& Canvas::Live() { return List(); }

Canvas::~Canvas() { LiveList<Canvas>::Remove(this); }

void Canvas::Enabled() {
    auto& l = List();
    // Guards against a second entry, which would list the canvas twice.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::Disabled() { LiveList<Canvas>::Remove(this); }

}  // namespace bm
