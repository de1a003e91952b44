/*
 * Picks the target from the scene alone, keeping no state between calls: a carried load leads to
 * its site, an empty hook to the current kit, and a failed check to a null target.
 */
#include "bots/HookWork.h"

#include "machines/HookPick.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace bm {

HookWork HookWork::Next(const std::string& level) {
    GameObject* hookObject = World::Get().FindPath(level + "/Hook");
    HookPick* hook = hookObject ? hookObject->Find<HookPick>() : nullptr;
    if (!hook || !hookObject->activeInTree()) return {};
    if (GameObject* load = hook->Carried()) {
        // The site is looked up by the load's name, so the two must match.
        GameObject* site = World::Get().FindPath(level + "/Sites/" + load->name);
        auto* mark = site ? site->Find<MeshRenderer>() : nullptr;
        if (!site || !site->activeInTree() || !mark || !mark->enabled()) return {};
        return {site->transform(), true};
    }
    // An index past the last kit means none is left to pick.
    if (hook->Current() >= static_cast<int>(hook->pickAbles.size())) return {};
    GameObject* kit = hook->pickAbles[hook->Current()].Get();
    auto* box = kit ? kit->Find<BoxCollider>() : nullptr;
    if (!box || !box->enabled()) return {};
    return {kit->transform(), false};
}

}  // namespace bm
