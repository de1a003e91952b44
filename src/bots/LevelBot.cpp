#include "bots/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleController.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"

namespace bm {

GameObject* LevelBot::Find(std::string_view path) { return World::Get().FindPath(path); }

bool LevelBot::Shown(std::string_view path) {
    GameObject* go = Find(path);
    return go && go->activeInTree();
}

void LevelBot::Hold(std::string_view axis, float value) { Input::HoldAxis(axis, std::clamp(value, -1.0f, 1.0f)); }

bool LevelBot::ClickWhenShown(std::string_view path) {
    if (Time::unscaledTime - lastClick_ < kClickPause) return false;
    GameObject* go = Find(path);
    if (!go || !go->activeInTree()) return false;
    if (auto* b = go->Find<Button>(); b && !b->clickable) return false;
    if (!Input::Click(go)) return false;
    lastClick_ = Time::unscaledTime;
    return true;
}

bool LevelBot::DriveTo(const Vector3& target, float arrive, float topSpeed) {
    GameObject* vehicle = Find(vehiclePath);
    if (!vehicle) return false;
    Transform* t = vehicle->transform();
    Vector3 to = target - t->position();
    to.y = 0;
    float distance = to.Magnitude();
    auto* controller = vehicle->Find<VehicleController>();
    float speed = controller ? controller->speed() : 0;
    if (distance <= arrive) {
        // There: brake to a stop with the wheels straight.
        Hold("Horizontal", 0);
        Hold("Vertical", speed > 1 ? -1 : 0);
        return std::fabs(speed) <= 1;
    }
    Vector3 forward = t->forward();
    forward.y = 0;
    // Signed angle from the heading to the target about +y: positive turns right (x right, z forward).
    float cross = forward.z * to.x - forward.x * to.z;
    float dot = forward.x * to.x + forward.z * to.z;
    float angle = std::atan2(cross, dot) * 57.29578f;
    Hold("Horizontal", angle / 20);
    // Slow down for sharp turns and for the last metres so the stop lands inside `arrive`.
    float wanted = std::min(topSpeed, 4 + distance * 2.5f);
    if (std::fabs(angle) > 45) wanted = std::min(wanted, 10.0f);
    Hold("Vertical", speed < wanted ? 1 : (speed > wanted + 5 ? -1 : 0));
    return false;
}

namespace {
constexpr float kReach = 3.2f;       // metres from a waypoint that count as passing it
constexpr float kStuckAfter = 1.6f;  // seconds of pushing without moving before backing off
constexpr float kBackFor = 1.4f;     // seconds of backing off
constexpr float kLookAhead = 3.0f;   // seconds ahead a hazard is watched for
constexpr float kHazardRoom = 4.8f;  // metres kept from a hazard
constexpr float kBackOffFrom = 3;    // metres short of a target beyond which standing still is being stuck

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
}  // namespace

bool LevelBot::HazardAhead(const Vector3& at, const Vector3& forward, float metresPerSecond, float dt) {
    if (hazardTag.empty()) return false;
    std::unordered_map<const GameObject*, Vector3> seen;
    struct Moving {
        Vector3 p, v;
    };
    std::vector<Moving> hazards;
    for (GameObject* h : World::Get().FindAllWithTag(hazardTag)) {
        if (!h->activeInTree()) continue;
        const Vector3 p = Flat(h->transform()->position());
        seen[h] = p;
        auto last = hazardsSeen_.find(h);
        hazards.push_back({p, last != hazardsSeen_.end() && dt > 0 ? (p - last->second) * (1 / dt) : Vector3{}});
    }
    hazardsSeen_ = std::move(seen);
    // Going on at `mps` (or standing), does the vehicle come near one within the next seconds?
    auto meets = [&](float mps) {
        for (const Moving& h : hazards)
            for (float t = 0; t <= kLookAhead; t += 0.25f) {
                const Vector3 mine = at + forward * (mps * t);
                const Vector3 theirs = h.p + h.v * t;
                // Only what lies ahead or beside counts: what is behind cannot be driven into.
                if ((theirs - mine).Magnitude() < hazardRoom && Vector3::Dot(theirs - at, forward) > -1) return true;
            }
        return false;
    };
    // Waiting helps only where standing still is safe.
    return meets(metresPerSecond) && !meets(0);
}

bool LevelBot::FollowRoute(std::string_view route, float dt, float topSpeed) {
    GameObject* points = Find(route);
    GameObject* vehicle = Find(vehiclePath);
    if (!points || !vehicle) return true;
    const auto& wps = points->children();
    Transform* t = vehicle->transform();
    const Vector3 at = Flat(t->position());
    auto point = [&](size_t i) { return Flat(wps[i]->transform()->position()); };
    // Past a waypoint: near it, or beyond the line across the way through it.
    while (routeNext_ < wps.size()) {
        const Vector3 wp = point(routeNext_);
        bool passed = (wp - at).Magnitude() < kReach;
        if (!passed && routeNext_ > 0) passed = Vector3::Dot(at - wp, wp - point(routeNext_ - 1)) > 0;
        if (!passed) break;
        ++routeNext_;
    }
    if (routeNext_ >= wps.size()) return true;

    auto* controller = vehicle->Find<VehicleController>();
    const float speed = controller ? controller->speed() : 0;
    const Vector3 target = point(routeNext_);
    Vector3 forward = Flat(t->forward());
    const Vector3 to = target - at;
    const float cross = forward.z * to.x - forward.x * to.z;
    const float dot = forward.x * to.x + forward.z * to.z;
    const float angle = std::atan2(cross, dot) * 57.29578f;

    if (BackingOff(dt, target)) return false;
    // In quarter steps, as a thumb on the wheel turns it rather than by every degree.
    Hold("Horizontal", std::round(std::clamp(angle / 20, -1.0f, 1.0f) * 4) / 4);
    if (HazardAhead(at, forward, std::max(speed / 3.6f, 3.0f), dt)) {
        Hold("Vertical", speed > 1 ? -1 : 0);
        stuckFor_ = 0;
        return false;
    }
    // The bend at the waypoint: straight on keeps the top speed, a right angle slows to 10 km/h.
    float corner = topSpeed;
    if (routeNext_ + 1 < wps.size()) {
        Vector3 in = target - (routeNext_ > 0 ? point(routeNext_ - 1) : at);
        Vector3 out = point(routeNext_ + 1) - target;
        if (in.Magnitude() > 0.01f && out.Magnitude() > 0.01f) {
            float c = Vector3::Dot(in, out) / (in.Magnitude() * out.Magnitude());
            float bend = std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29578f;
            corner = std::max(8.0f, topSpeed - (topSpeed - 10) * std::min(bend, 90.0f) / 90);
        }
    }
    float wanted = std::min(topSpeed, corner + to.Magnitude() * 1.5f);
    if (std::fabs(angle) > 45) wanted = std::min(wanted, 9.0f);
    Hold("Vertical", speed < wanted ? 1 : (speed > wanted + 4 ? -1 : 0));
    return false;
}

bool LevelBot::BackingOff(float dt, const Vector3& target) {
    GameObject* vehicle = Find(vehiclePath);
    if (!vehicle) return false;
    if (backingFor_ > 0) {
        // Reverse with the wheels turned away from the target, then try again.
        backingFor_ -= dt;
        Transform* t = vehicle->transform();
        const Vector3 to = Flat(target - t->position());
        const Vector3 forward = Flat(t->forward());
        Hold("Horizontal", forward.z * to.x - forward.x * to.z > 0 ? -1 : 1);
        Hold("Vertical", -1);
        return true;
    }
    // Pushing with the vehicle standing still: something solid is in the way.
    auto* controller = vehicle->Find<VehicleController>();
    const float speed = controller ? controller->speed() : 0;
    stuckFor_ = std::fabs(speed) < 1.5f ? stuckFor_ + dt : 0;
    if (stuckFor_ > kStuckAfter) {
        stuckFor_ = 0;
        backingFor_ = kBackFor;
    }
    return false;
}

void LevelBot::DriveRound(const Vector3& target, float arrive, float topSpeed, float dt) {
    if (GameObject* vehicle = Find(vehiclePath);
        vehicle && Flat(target - vehicle->transform()->position()).Magnitude() > arrive + kBackOffFrom &&
        BackingOff(dt, target))
        return;
    DriveTo(target, arrive, topSpeed);
}

void LevelBot::StopDriving() {
    Hold("Horizontal", 0);
    Hold("Vertical", 0);
}

}  // namespace bm
