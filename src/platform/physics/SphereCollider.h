#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// A sphere collider.
class SphereCollider : public Collider {
public:
    static void Bind(TypeBuilder<SphereCollider>& t);

    float radius = 0.5f;  ///< local units; scaled by the largest axis of the object's scale

    ShapeDesc Shape() const override;
};

}  // namespace bm
