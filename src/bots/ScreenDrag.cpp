/*
 * Turns a path of world points into pointer events: Begin presses, and each Step then sends either
 * a move or the final release, projected through the camera as it stands then.
 */
#include "bots/ScreenDrag.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace bm {

Vector2 ScreenDrag::OnScreen(const Vector3& world) {
    Camera* cam = Camera::Main();
    if (!cam) return {};
    Vector3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
}

void ScreenDrag::Tap(const Vector3& world) { Input::PointerDown(OnScreen(world)); }

void ScreenDrag::Release(const Vector3& world) { Input::PointerUp(OnScreen(world)); }

void ScreenDrag::Begin(const Vector3& from, std::vector<Vector3> via, float metresPerSecond) {
    at_ = from;
    via_ = std::move(via);
    next_ = 0;
    speed_ = metresPerSecond;
    active_ = true;
    Input::PointerDown(OnScreen(at_));
}

bool ScreenDrag::Step(float dt) {
    if (!active_) return true;
    float travel = speed_ * dt;
    // Travel left over at one point is spent on the next leg: at 5 m/s and 0.1 s, a point 0.2 m
    // away leaves 0.3 m. Repeated points cost nothing.
    while (next_ < via_.size() && travel > 0) {
        Vector3 to = via_[next_] - at_;
        float d = to.Magnitude();
        if (d <= travel) {
            at_ = via_[next_++];
            travel -= d;
        } else {
            at_ = at_ + to * (travel / d);
            travel = 0;
        }
    }
    if (next_ >= via_.size()) {
        Input::PointerUp(OnScreen(at_));
        active_ = false;
        return true;
    }
    Input::PointerMove(OnScreen(at_));
    return false;
}

}  // namespace bm
