#include "bots/RoadWorksBot.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

RoadWorksBot::RoadWorksBot(std::string vehicle, std::vector<std::string> spots, std::string tag)
    : spots_(std::move(spots)), tag_(std::move(tag)) {
    vehiclePath = std::move(vehicle);
}

void RoadWorksBot::Step(float) {
    GameObject* machine = Find(vehiclePath);
    if (!machine || !machine->activeInHierarchy()) {
        StopDriving();
        return;
    }
    const Vector3 at = machine->transform()->position();
    Vector3 best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const std::string& path : spots_) {
        GameObject* group = Find(path);
        if (!group || !group->activeInHierarchy()) continue;
        for (auto& spot : group->children()) {
            if (!spot->activeInHierarchy() || !spot->CompareTag(tag_)) continue;
            Vector3 p = spot->transform()->position();
            float d = (p - at).Magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
    }
    if (bestDistance == std::numeric_limits<float>::max()) {
        StopDriving();
        return;
    }
    DriveTo(best, 0.8f);
}

}  // namespace bm
