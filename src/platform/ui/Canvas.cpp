#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace bm {
namespace {
// Never freed: canvases destroyed at program exit still take themselves off the list.
std::vector<Canvas*>& LiveList() {
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
}  // namespace

void Canvas::Bind(TypeBuilder<Canvas>& t) {
    t.Property<bool>("enabled", [](const Canvas& c) { return c.enabled(); }, [](Canvas& c, bool v) { c.SetEnabled(v); });
    FIELD(t, drawOrder);
}

const std::vector<Canvas*>& Canvas::Live() { return LiveList(); }

Canvas::~Canvas() { std::erase(LiveList(), this); }

void Canvas::Enabled() {
    auto& l = LiveList();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::Disabled() { std::erase(LiveList(), this); }

}  // namespace bm
