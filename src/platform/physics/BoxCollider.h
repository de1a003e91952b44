#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// A box collider.
class BoxCollider : public Collider {
public:
    static void Bind(TypeBuilder<BoxCollider>& t);

    Vector3 size{1, 1, 1};  ///< edge lengths along the local axes, local units

    ShapeDesc Shape() const override;
};

}  // namespace bm
