/*
 * Picks the first stage whose machine is active, waits until the route is done, then steers to the
 * nearest open spot. Neither stage nor spot is remembered: each step works them out from the
 * scene, so a spot that loses its tag drops out by itself. Without a stage or a spot the driving
 * stops.
 */
#include "bots/RoadWorksBot.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/VehicleController.h"

namespace bm {

RoadWorksBot::RoadWorksBot(std::vector<Stage> stages, std::string route, std::string hazard)
    : stages_(std::move(stages)), route_(std::move(route)) {
    hazardTag = std::move(hazard);
}

void RoadWorksBot::Step(float dt) {
    const Stage* stage = nullptr;
    GameObject* machine = nullptr;
    for (const Stage& s : stages_) {
        machine = Find(s.vehicle);
        if (machine && machine->activeInTree()) {
            stage = &s;
            break;
        }
    }
    // The loop can end with `machine` null or inactive; only a non-null `stage` proves it usable
    // further down.
    auto* drive = machine ? machine->Find<VehicleController>() : nullptr;
    if (!stage || (drive && !drive->canControl)) {
        StopDriving();
        return;
    }
    vehiclePath = stage->vehicle;
    if (!route_.empty() && !FollowRoute(route_, dt)) return;
    const Vector3 at = machine->transform()->position();
    Vector3 best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const std::string& path : stage->groups) {
        GameObject* group = Find(path);
        if (!group || !group->activeInTree()) continue;
        for (auto& spot : group->children()) {
            if (!spot->activeInTree() || !spot->HasTag(stage->tag)) continue;
            Vector3 p = spot->transform()->position();
            float d = (p - at).Magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
    }
    // The untouched start value means that no spot qualified, so `best` holds no target.
    if (bestDistance == std::numeric_limits<float>::max()) {
        StopDriving();
        return;
    }
    DriveTo(best, 0.8f);
}

}  // namespace bm
