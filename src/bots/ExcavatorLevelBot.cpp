#include "bots/ExcavatorLevelBot.h"

#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"

namespace bm {

namespace {
constexpr const char* kAxes[3] = {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm"};
constexpr float kSafeHeight = 3.2f;  // metres: the bucket swings over the trolley's walls and the soil
constexpr float kOverTarget = 0.9f;  // metres off the target's centre (xz) at which it starts to go down
constexpr float kDeadBand = 0.25f;   // degrees of a joint's wanted turn below which its control is let go
constexpr float kProbe = 1.0f;       // degrees a joint is turned in thought to see where the bucket goes

using Mat3 = std::array<std::array<float, 3>, 3>;

float Det(const Mat3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Solves m x = b by Cramer's rule; false when m is (nearly) singular.
bool Solve(const Mat3& m, const std::array<float, 3>& b, std::array<float, 3>& x) {
    float d = Det(m);
    if (std::fabs(d) < 1e-9f) return false;
    for (int c = 0; c < 3; ++c) {
        Mat3 mc = m;
        for (int r = 0; r < 3; ++r) mc[r][c] = b[r];
        x[c] = Det(mc) / d;
    }
    return true;
}
}  // namespace

ExcavatorLevelBot::ExcavatorLevelBot(std::string level) : level_(std::move(level)) {}

void ExcavatorLevelBot::Release() {
    for (const char* a : kAxes) Hold(a, 0);
    Hold("ExcvatorHand", 0);
}

void ExcavatorLevelBot::Step(float) {
    // The excavator digs where it stands: no throttle or steering left held from an earlier level.
    StopDriving();
    const std::string cab = level_ + "/Excavator/Model/Tracks/Cab";
    GameObject* joints[3] = {Find(cab), Find(cab + "/Boom"), Find(cab + "/Boom/Arm")};
    GameObject* bucket = Find(cab + "/Boom/Arm/Bucket");
    if (!joints[0] || !joints[1] || !joints[2] || !bucket || !bucket->activeInTree()) {
        Release();
        return;
    }
    // Where the digging happens: the bucket's trigger volume.
    Vector3 at = bucket->transform()->position();
    if (auto* box = bucket->Find<BoxCollider>()) at = bucket->transform()->ToWorldPoint(box->center);

    // Full: to the trolley, in through its top. Empty: to the first layer still there.
    GameObject* soil = Find(cab + "/Boom/Arm/Bucket/Soil");
    const bool full = soil && soil->active();
    Vector3 target;
    bool found = false;
    if (full) {
        if (Shown(level_ + "/ArrowTroley")) {  // the last load stays in the bucket: the work is done
            GameObject* t = Find(level_ + "/Troley");
            target = t->transform()->position() + Vector3{0, 0.9f, 0};
            found = true;
        }
    } else if (GameObject* pond = Find(level_ + "/Pond")) {
        for (auto& layer : pond->children()) {
            if (!layer->active() || layer->name.rfind("Layer", 0) != 0) continue;
            target = layer->transform()->position();
            found = true;
            break;
        }
    }
    if (!found) {
        Release();
        return;
    }
    // Far off (xz): first the height to swing at, over the target; then straight down into it.
    Vector3 flat = target - at;
    flat.y = 0;
    if (flat.Magnitude() > kOverTarget) target.y = kSafeHeight;
    const Vector3 gap = target - at;

    // How the bucket moves per degree of each joint (the body about its up axis, the rest about z).
    Vector3 move[3];
    for (int j = 0; j < 3; ++j) {
        Transform* t = joints[j]->transform();
        Vector3 axis = t->ToWorldDirection(j == 0 ? Vector3{0, 1, 0} : Vector3{0, 0, 1});
        Vector3 pivot = t->position();
        move[j] = (pivot + Quaternion::AngleAxis(kProbe, axis) * (at - pivot) - at) * (1 / kProbe);
    }
    // The turns that close the gap best (least squares, lightly damped near a straight arm).
    Mat3 m{};
    std::array<float, 3> b{}, turn{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[r][c] = Vector3::Dot(move[r], move[c]) + (r == c ? 1e-4f : 0);
        b[r] = Vector3::Dot(move[r], gap);
    }
    if (!Solve(m, b, turn)) {
        Release();
        return;
    }
    for (int j = 0; j < 3; ++j) Hold(kAxes[j], std::fabs(turn[j]) < kDeadBand ? 0 : (turn[j] > 0 ? 1 : -1));
    Hold("ExcvatorHand", 0);
}

}  // namespace bm
