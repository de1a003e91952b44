#include "bots/LionLevelBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
// Metres ahead of the lion the bot aims: it keeps up its speed instead of braking as it closes in.
constexpr float kLead = 4;
}  // namespace

LionLevelBot::LionLevelBot(std::string level) : TruckLevelBot(level), lion_(level + "/Lion") {}

void LionLevelBot::Step(float dt) {
    if (Shown(lion_ + "/CatchZone")) {
        // The road out to the meadow first.
        if (!FollowRoute(lion_.substr(0, lion_.rfind('/')) + "/Route", dt)) return;
        Transform* lion = Find(lion_)->transform();
        const Vector3 aim = lion->position() + lion->forward() * kLead;
        // Round the rocks and trees: backing off the one it has run into.
        DriveRound(aim, 0.5f, 30, dt);
        return;
    }
    TruckLevelBot::Step(dt);
}

}  // namespace bm
