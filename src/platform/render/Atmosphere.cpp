#include "platform/render/Atmosphere.h"

#include <algorithm>
#include <vector>

#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<Atmosphere*>& LiveList() {
    // Never freed: components still alive when the program exits take themselves off it.
    static auto* v = new std::vector<Atmosphere*>();
    return *v;
}
}  // namespace

void Atmosphere::Bind(TypeBuilder<Atmosphere>& t) {
    t.Property<bool>(
        "enabled", [](const Atmosphere& r) { return r.enabled(); },
        [](Atmosphere& r, bool e) { r.SetEnabled(e); });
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

Atmosphere* Atmosphere::Current() { return LiveList().empty() ? nullptr : LiveList().front(); }

Atmosphere::~Atmosphere() { Disabled(); }

void Atmosphere::Enabled() {
    if (live_) return;
    live_ = true;
    LiveList().push_back(this);
}

void Atmosphere::Disabled() {
    if (!live_) return;
    live_ = false;
    auto& v = LiveList();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace bm
