#pragma once
#include "platform/math/Vector.h"

namespace bm {

/// A half line in world space: where it starts and the unit direction it runs in.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    /// The point `distance` metres along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace bm
