#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// A capsule collider: a cylinder with half-sphere ends along one local axis.
class CapsuleCollider : public Collider {
public:
    static void Bind(TypeBuilder<CapsuleCollider>& t);

    float radius = 0.5f;  ///< local units
    float height = 2.0f;  ///< total length including both ends, local units
    int direction = 1;    ///< axis of the length: 0 = x, 1 = y, 2 = z

    ShapeDesc Shape() const override;
};

}  // namespace bm
