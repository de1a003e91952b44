#include "bots/FenceLevelBot.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace bm {

namespace {
// Metres in from the site's road-side edge the bot aims for, so the load crosses the site.
constexpr float kIntoSite = 1;
}  // namespace

FenceLevelBot::FenceLevelBot(std::string sites, std::string route)
    : sites_(std::move(sites)), route_(std::move(route)) {}

void FenceLevelBot::Step(float dt) {
    GameObject* sites = Find(sites_);
    GameObject* truck = Find(vehiclePath);
    if (!sites || !truck || !sites->activeInTree()) {
        StopDriving();
        return;
    }
    if (!FollowRoute(route_, dt)) return;
    const Vector3 at = truck->transform()->position();
    Vector3 best;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto& site : sites->children()) {
        if (!site->activeInTree() || !site->HasTag("Fence")) continue;
        // The site's patch reaches from the fence line to the road; aim for its road-side end.
        Vector3 aim = site->transform()->position();
        if (auto* box = site->Find<BoxCollider>())
            aim = site->transform()->ToWorldPoint(box->center + Vector3{box->size.x / 2 - kIntoSite, 0, 0});
        float d = (aim - at).Magnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = aim;
        }
    }
    if (bestDistance == std::numeric_limits<float>::max()) {
        StopDriving();
        return;
    }
    DriveTo(best, 0.5f);
}

}  // namespace bm
