/*
 * Slides a simulated finger from the offered brick to the target, one phase at a time: wait and
 * press, drag, let go. The phases share `pointer_`, so each move starts where the last one ended
 * and the release happens at that same point. The brick and the goal are looked up again in every
 * step, so the drag follows a target or camera that moves.
 */
#include "bots/WellLevelBot.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "tasks/Vortex.h"

namespace bm {

namespace {
constexpr float kPixelsPerSecond = 900;  // how fast the finger slides across the screen
constexpr float kRetry = 1.2f;           // seconds before a brick that went back is pressed again
}  // namespace

WellLevelBot::WellLevelBot(std::string level) : level_(std::move(level)) {}

void WellLevelBot::Step(float dt) {
    GameObject* targetObject = Find(level_ + "/Target");
    Vortex* target = targetObject ? targetObject->Find<Vortex>() : nullptr;
    Camera* camera = Camera::Main();
    if (!target || !camera || !targetObject->activeInTree()) return;
    settle_ = std::max(0.0f, settle_ - dt);
    const int offered = target->currentDraggable;
    // An index past the list gives no brick: with three bricks, 3 yields null and nothing is
    // pressed.
    GameObject* brick =
        offered < static_cast<int>(target->draggeAble.size()) ? target->draggeAble[offered].Get() : nullptr;

    switch (phase_) {
        case Phase::Wait: {
            auto* box = brick ? brick->Find<BoxCollider>() : nullptr;
            if (target->placed || settle_ > 0 || !brick || !brick->activeInTree() || !box || !box->enabled() ||
                brick->tag != "Brick")
                return;
            const Vector3 at = camera->WorldToScreenPoint(brick->transform()->position());
            if (at.z <= 0) return;
            pointer_ = {at.x, at.y};
            Input::PointerDown(pointer_);
            phase_ = Phase::Drag;
            return;
        }
        case Phase::Drag: {
            // The finger is still down when the brick vanishes, so the way out leads through Let,
            // which releases it.
            if (!brick) {
                phase_ = Phase::Let;
                return;
            }
            // Aim where the drag plane (at the brick's height) meets the target's vertical.
            Vector3 aim = targetObject->transform()->position();
            aim.y = brick->transform()->position().y;
            const Vector3 goal3 = camera->WorldToScreenPoint(aim);
            const Vector2 goal{goal3.x, goal3.y};
            const Vector2 to = goal - pointer_;
            const float step = kPixelsPerSecond * dt;
            const float left = std::sqrt(to.x * to.x + to.y * to.y);
            // Snapping to the goal prevents overshoot and keeps a zero `left` out of the division
            // below. With `dt` 0.02 a step is 18 pixels: from 45 away, two steps leave 9, and the
            // third lands on the goal.
            if (left <= step || target->placed) {
                pointer_ = goal;
                Input::PointerMove(pointer_);
                phase_ = Phase::Let;
                return;
            }
            pointer_ = pointer_ + to * (step / left);
            Input::PointerMove(pointer_);
            return;
        }
        case Phase::Let:
            Input::PointerUp(pointer_);
            settle_ = kRetry;
            phase_ = Phase::Wait;
            return;
    }
}

}  // namespace bm
