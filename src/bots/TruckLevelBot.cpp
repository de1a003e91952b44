#include "bots/TruckLevelBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
// Metres beyond a gate the bot aims for, so it drives through the gate rather than stopping in it.
constexpr float kThroughGate = 4;
// Metres short of a target beyond which a vehicle standing still counts as stuck.
constexpr float kBackOffFrom = 3;
}  // namespace

TruckLevelBot::TruckLevelBot(std::string level, std::string vehicle, std::string hazard, float room)
    : level_(std::move(level)) {
    vehiclePath = std::move(vehicle);
    hazardTag = std::move(hazard);
    hazardRoom = room;
}

void TruckLevelBot::Step(float dt) {
    // A conversation first: the player reads it and presses Continue.
    if (Shown(level_ + "/Dialogue/Continue")) {
        StopDriving();
        ClickWhenShown(level_ + "/Dialogue/Continue");
        return;
    }
    // Nothing to drive to yet (the level is still talking): wait.
    bool open = Shown(level_ + "/ParkSpot");
    for (int i = 1; i <= 9 && !open; ++i) open = Shown(level_ + "/Gate" + std::to_string(i));
    if (!open) {
        StopDriving();
        return;
    }
    // The level's road first, where it has one; then the gates still open and the bay.
    if (!FollowRoute(level_ + "/Route", dt)) return;
    for (int i = 1; i <= 9; ++i) {
        GameObject* gate = Find(level_ + "/Gate" + std::to_string(i));
        if (!gate) break;
        if (!gate->activeInTree()) continue;
        Transform* t = gate->transform();
        // Pass on the far side from where the truck is, whichever way the gate faces.
        Vector3 through = t->forward() * kThroughGate;
        GameObject* truck = Find(vehiclePath);
        if (truck && Vector3::Dot(truck->transform()->position() - t->position(), through) > 0) through = -through;
        DriveClearOf(t->position() + through, 1.0f, 25, dt);
        return;
    }
    if (Shown(level_ + "/ParkSpot")) {
        DriveClearOf(Find(level_ + "/ParkSpot/Mark")->transform()->position(), 0.8f, 18, dt);
        return;
    }
    StopDriving();
}

void TruckLevelBot::DriveClearOf(const Vector3& target, float arrive, float topSpeed, float dt) {
    // Still short of the target and standing against something (a rock, a tree, the caught lion's
    // cage): back off it and go round. Near the target standing still is the point, so no backing.
    GameObject* vehicle = Find(vehiclePath);
    if (vehicle) {
        Vector3 to = target - vehicle->transform()->position();
        to.y = 0;
        if (to.Magnitude() > arrive + kBackOffFrom && BackingOff(dt, target)) return;
    }
    DriveTo(target, arrive, topSpeed);
}

}  // namespace bm
