/*
 * Describes the capsule by its radius, total height and axis, passing both lengths on unchanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflect.h"

namespace bm {

void CapsuleCollider::Bind(TypeBuilder<CapsuleCollider>& t) {
    FIELD(t, radius);
    FIELD(t, height);
    FIELD(t, direction);
}

Collider::ShapeDesc CapsuleCollider::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    // Values outside 0..2 fall back to the y axis.
    d.axis = direction >= 0 && direction <= 2 ? direction : 1;
    return d;
}

}  // namespace bm
