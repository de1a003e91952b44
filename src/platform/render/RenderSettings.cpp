/*
 * Keeps the enabled settings components in the order they were enabled and exposes the first as
 * the one in effect. Enabled and Disabled maintain that list, with live_ guarding against double
 * entry or removal.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<RenderSettings*>& LiveList() {
    // Never freed: components still alive when the program exits take themselves off it.
    static auto* v = new std::vector<RenderSettings*>();
    return *v;
}
}  // namespace

void RenderSettings::Bind(TypeBuilder<RenderSettings>& t) {
    t.Property<bool>(
        "enabled", [](const RenderSettings& r) { return r.enabled(); },
        [](RenderSettings& r, bool e) { r.SetEnabled(e); });
    FIELD(t, skyColor);
    FIELD(t, skyGradient);
    FIELD(t, skyHorizonColor);
    FIELD(t, skyZenithColor);
    FIELD(t, ambientColor);
    FIELD(t, fog);
    FIELD(t, fogColor);
    FIELD(t, fogStart);
    FIELD(t, fogEnd);
}

// With A then B enabled, A is current; disabling A hands over to B, and enabling A again puts it
// behind B.
RenderSettings* RenderSettings::Current() { return LiveList().empty() ? nullptr : LiveList().front(); }

RenderSettings::~RenderSettings() { Disabled(); }

void RenderSettings::Enabled() {
    if (live_) return;
    live_ = true;
    LiveList().push_back(this);
}

void RenderSettings::Disabled() {
    if (!live_) return;
    live_ = false;
    auto& v = LiveList();
    // Erasing in place preserves the order of the rest, which decides what Current returns.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace bm
