#include "bots/TowerCraneLevelBot.h"

#include <cmath>

#include "bots/HookAim.h"
#include "bots/HookWork.h"
#include "machines/CranController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
constexpr float kTravelHeight = 5.0f;  // the hook's height while it moves (a kit hangs 1.3 m below it)
constexpr float kOver = 0.3f;          // metres off the spot at which the hook may go down
constexpr float kYawBand = 0.15f;      // degrees of slewing error left alone (a step is 0.1)
constexpr float kReachBand = 0.1f;     // metres of trolley error left alone
constexpr float kHeightBand = 0.06f;   // metres of height error left alone
constexpr float kPickDepth = 0.15f;    // how far below a kit's top the hook goes to take it
constexpr float kSetDown = 1.29f;      // the hook's height above a site with a kit standing on it
constexpr float kStopMargin = 0.05f;   // trolley travel kept clear of its end stops (they stall the rope)
}  // namespace

void TowerCraneLevelBot::Release() {
    Hold("StateRotatPart", 0);
    Hold("StateScroll", 0);
    Hold("Rope", 0);
}

Vector3 TowerCraneLevelBot::Spot(const HookWork& work) const {
    Vector3 spot = work.target->position();
    spot.y += work.carrying ? kSetDown : -kPickDepth;
    return spot;
}

void TowerCraneLevelBot::Steer(const Vector3& target) {
    GameObject* craneObject = Find(level_ + "/Crane");
    auto* crane = craneObject ? craneObject->Find<CranController>() : nullptr;
    Transform* jib = crane ? crane->rotatPart.Get() : nullptr;
    Transform* trolley = crane ? crane->scrollPart.Get() : nullptr;
    if (!jib || !trolley) return Release();
    // The trolley's place steers, not the hook's: the hook follows it one step late.
    const HookAim aim = HookAim::Of(*jib, trolley->position(), Find(level_ + "/Hook")->transform()->position(), target);
    // Far off the spot and low: up first.
    const bool move = aim.off <= kOver || aim.hook.y >= kTravelHeight - 0.3f;
    Hold("StateRotatPart", move ? HookAim::Towards(aim.yawError, kYawBand) : 0);
    int scroll = 0;
    if (move && std::fabs(aim.reachError) > kReachBand) {
        const double z = trolley->localPosition().z;
        if (aim.reachError > 0 && z < CranController::kTrolleyOut - kStopMargin) scroll = 1;
        if (aim.reachError < 0 && z > CranController::kTrolleyIn + kStopMargin) scroll = -1;
    }
    Hold("StateScroll", scroll);

    Hold("Rope", aim.Rope(kOver, kTravelHeight, kHeightBand));
}

}  // namespace bm
