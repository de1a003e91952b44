/*
 * Describes the box by half extents from its centre, so an edge of 1 gives 0.5.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflect.h"

namespace bm {

void BoxCollider::Bind(TypeBuilder<BoxCollider>& t) { FIELD(t, size); }

Collider::ShapeDesc BoxCollider::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.halfExtents = size * 0.5f;
    return d;
}

}  // namespace bm
