/*
 * Lights put themselves on one shared list when enabled and leave it when disabled or destroyed;
 * the live_ flag makes repeated calls harmless.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<Light*>& LiveList() {
    // Never freed: components still alive when the program exits take themselves off it.
    static auto* v = new std::vector<Light*>();
    return *v;
}
}  // namespace

void Light::Bind(TypeBuilder<Light>& t) {
    t.Property<bool>(
        "enabled", [](const Light& l) { return l.enabled(); }, [](Light& l, bool e) { l.SetEnabled(e); });
    FIELD(t, kind);
    FIELD(t, color);
    FIELD(t, intensity);
    FIELD(t, range);
    FIELD(t, shadows);
}

const std::vector<Light*>& Light::Live() { return LiveList(); }

Light::~Light() { Disabled(); }

void Light::Enabled() {
    if (live_) return;
    live_ = true;
    LiveList().push_back(this);
}

void Light::Disabled() {
    if (!live_) return;
    live_ = false;
    auto& v = LiveList();
    // Removing by value keeps the other lights in the order they were enabled, which decides the
    // directional light that counts as first.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace bm
