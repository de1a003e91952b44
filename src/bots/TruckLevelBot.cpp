#include "bots/TruckLevelBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
// Metres beyond a gate the bot aims for, so it drives through the gate rather than stopping in it.
constexpr float kThroughGate = 4;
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
        DriveRound(t->position() + through, 1.0f, 25, dt);
        return;
    }
    if (Shown(level_ + "/ParkSpot")) {
        DriveRound(Find(level_ + "/ParkSpot/Mark")->transform()->position(), 0.8f, 18, dt);
        return;
    }
    StopDriving();
}

}  // namespace bm
