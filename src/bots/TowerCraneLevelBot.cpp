#include "bots/TowerCraneLevelBot.h"

#include <cmath>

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

float Degrees(float radians) { return radians * 57.2957795f; }
}  // namespace

TowerCraneLevelBot::TowerCraneLevelBot(std::string level) : level_(std::move(level)) {}

void TowerCraneLevelBot::Release() {
    Hold("StateRotatPart", 0);
    Hold("StateScroll", 0);
    Hold("Rope", 0);
}

void TowerCraneLevelBot::Step(float) {
    // Holds still while a kit builds or before the next kit is ready.
    const HookWork work = HookWork::Next(level_);
    if (!work.target) return Release();
    Vector3 spot = work.target->position();
    spot.y += work.carrying ? kSetDown : -kPickDepth;
    Steer(spot);
}

void TowerCraneLevelBot::Steer(const Vector3& target) {
    GameObject* craneObject = Find(level_ + "/Crane");
    auto* crane = craneObject ? craneObject->Find<CranController>() : nullptr;
    Transform* jib = crane ? crane->rotatPart.Get() : nullptr;
    Transform* trolley = crane ? crane->scrollPart.Get() : nullptr;
    if (!jib || !trolley) return Release();
    // Angles round the mast in the crane's own frame, measured from the jib's rest direction.
    Transform* frame = jib->parent() ? jib->parent() : jib;
    const Vector3 axis = frame->ToLocalPoint(jib->position());
    const Vector3 hook = frame->ToLocalPoint(Find(level_ + "/Hook")->transform()->position());
    const Vector3 goal = frame->ToLocalPoint(target);
    const Vector3 at = frame->ToLocalPoint(trolley->position());
    // The trolley's place, not the hook's: the hook follows it one step late.
    const float yawError =
        Degrees(std::atan2(goal.x - axis.x, goal.z - axis.z)) - Degrees(std::atan2(at.x - axis.x, at.z - axis.z));
    const float reachError = std::hypot(goal.x - axis.x, goal.z - axis.z) - std::hypot(at.x - axis.x, at.z - axis.z);
    const float off = std::hypot(hook.x - goal.x, hook.z - goal.z);

    // Far off the spot and low: up first.
    const bool move = off <= kOver || hook.y >= kTravelHeight - 0.3f;
    Hold("StateRotatPart", move && std::fabs(yawError) > kYawBand ? (yawError > 0 ? 1 : -1) : 0);
    int scroll = 0;
    if (move && std::fabs(reachError) > kReachBand) {
        const double z = trolley->localPosition().z;
        if (reachError > 0 && z < CranController::kTrolleyOut - kStopMargin) scroll = 1;
        if (reachError < 0 && z > CranController::kTrolleyIn + kStopMargin) scroll = -1;
    }
    Hold("StateScroll", scroll);

    const float height = off <= kOver ? goal.y : kTravelHeight;
    const float heightError = height - hook.y;
    Hold("Rope", std::fabs(heightError) > kHeightBand ? (heightError > 0 ? 1 : -1) : 0);
}

}  // namespace bm
