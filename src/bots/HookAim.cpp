/*
 * Expresses hook, steered point and target in the frame of the turning part's parent, so the
 * errors taken there can go through Towards and Rope to become axis holds.
 */
#include "bots/HookAim.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace bm {

namespace {
float Degrees(float radians) { return radians * 57.2957795f; }
}  // namespace

HookAim HookAim::Of(const Transform& turning, const Vector3& steered, const Vector3& hook, const Vector3& target) {
    const Transform* frame = turning.parent() ? turning.parent() : &turning;
    const Vector3 axis = frame->ToLocalPoint(turning.position());
    const Vector3 at = frame->ToLocalPoint(steered);
    HookAim aim;
    aim.hook = frame->ToLocalPoint(hook);
    aim.goal = frame->ToLocalPoint(target);
    // Not wrapped to half a turn: from 170 to -170 degrees this gives -340, back through the
    // front, not +20.
    aim.yawError = Degrees(std::atan2(aim.goal.x - axis.x, aim.goal.z - axis.z)) -
                   Degrees(std::atan2(at.x - axis.x, at.z - axis.z));
    aim.reachError = std::hypot(aim.goal.x - axis.x, aim.goal.z - axis.z) - std::hypot(at.x - axis.x, at.z - axis.z);
    aim.off = std::hypot(aim.hook.x - aim.goal.x, aim.hook.z - aim.goal.z);
    return aim;
}

int HookAim::Towards(float error, float band) { return std::fabs(error) > band ? (error > 0 ? 1 : -1) : 0; }

int HookAim::Rope(float over, float travelHeight, float band) const {
    // Both heights are compared with hook.y, so travelHeight counts in the crane's frame, not in
    // world height.
    const float height = off <= over ? goal.y : travelHeight;
    return Towards(height - hook.y, band);
}

}  // namespace bm
