#pragma once
#include "platform/math/Vector.h"

namespace bm {

class Transform;

/// Where a crane's hook stands against a target, seen from above round the crane's turning axis in
/// the crane's own frame: angles are measured from the crane's front, so an error never points the
/// turning part the long way round past its limits. Both crane bots steer by it.
struct HookAim {
    Vector3 hook;          ///< the hook, in the crane's frame
    Vector3 goal;          ///< the target, in the crane's frame
    float yawError = 0;    ///< degrees the turning part has to turn to bring the steered point round
    float reachError = 0;  ///< metres the steered point has to go out from the axis (negative: in)
    float off = 0;         ///< metres the hook is off the target, seen from above

    /// The aim at `target` (world point) of the hook at `hook`, steering by the point `steered`
    /// (the hook itself, or the trolley it hangs from); `turning` is the part that turns, its
    /// parent the crane's frame.
    static HookAim Of(const Transform& turning, const Vector3& steered, const Vector3& hook, const Vector3& target);

    /// -1, 0 or 1: which way to hold an axis to close `error`; 0 within `band`.
    static int Towards(float error, float band);
    /// The rope's hold (+1 hauls in, the hook goes up): down to the target once the hook is within
    /// `over` metres of it, otherwise to `travelHeight`; still within `band`.
    int Rope(float over, float travelHeight, float band) const;
};

}  // namespace bm
