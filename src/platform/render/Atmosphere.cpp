/*
 * Keeps a shared list of the enabled atmospheres and offers its front entry as the one in effect.
 * Enabled appends and Disabled removes, so a later arrival takes over only once those ahead of it
 * have gone.
 */
#include "platform/render/Atmosphere.h"

#include <algorithm>
#include <vector>

#include "platform/core/LiveList.h"
#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<Atmosphere*>& List() { return LiveList<Atmosphere>::Get("the atmosphere list"); }
}  // namespace

void Atmosphere::Bind(TypeBuilder<Atmosphere>& t) {
    t.Property<bool>(
        "enabled", [](const Atmosphere& r) { return r.enabled(); }, [](Atmosphere& r, bool e) { r.SetEnabled(e); });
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

Atmosphere* Atmosphere::Current() { return List().empty() ? nullptr : List().front(); }

// Leaves the list before the memory goes, so Current cannot return a destroyed object; after an
// earlier Disabled this does nothing.
Atmosphere::~Atmosphere() { Disabled(); }

void Atmosphere::Enabled() {
    // A repeated call must not list the object twice, since live_ tracks a single entry.
    if (live_) return;
    live_ = true;
    List().push_back(this);
}

void Atmosphere::Disabled() {
    if (!live_) return;
    live_ = false;
    LiveList<Atmosphere>::Remove(this);
}

}  // namespace bm
