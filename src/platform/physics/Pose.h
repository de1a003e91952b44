#pragma once
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

/// World pose and scale of an object as the physics world last applied it.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    // Unchanged means bit for bit the same: this runs for every collider in every step.
    bool operator==(const Pose& o) const { return std::memcmp(this, &o, sizeof(Pose)) == 0; }
};
static_assert(sizeof(Pose) == 10 * sizeof(float), "Pose is compared as raw bytes");

/// The pose of an object now, with a short path for objects at the scene root.
inline Pose PoseOf(const GameObject* go) {
    const Transform* t = go->transform();
    if (!go->parent()) return {t->localPosition(), t->localRotation(), t->localScale()};
    return {t->position(), t->rotation(), t->worldScale()};
}

/// Each component without its sign (shapes are built at the absolute scale).
inline Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
/// False for a vector with a NaN or infinite component (a broken transform).
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace bm
