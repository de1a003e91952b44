#include "bots/LevelBot.h"

#include <algorithm>
#include <cmath>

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

void LevelBot::StopDriving() {
    Hold("Horizontal", 0);
    Hold("Vertical", 0);
}

}  // namespace bm
