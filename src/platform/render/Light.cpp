/*
 * Keeps the list of enabled lights current: enabling appends a light, disabling removes it, and a
 * per-light flag makes repeated calls do nothing.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/LiveList.h"
#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<Light*>& List() { return LiveList<Light>::Get("the light list"); }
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

const std::vector<Light*>& Light::Live() { return List(); }

// A destroyed light must leave the list, or Live would hand out a dangling pointer.
Light::~Light() { Disabled(); }

void Light::Enabled() {
    if (live_) return;
    live_ = true;
    List().push_back(this);
}

void Light::Disabled() {
    if (!live_) return;
    live_ = false;
    LiveList<Light>::Remove(this);
}

}  // namespace bm
