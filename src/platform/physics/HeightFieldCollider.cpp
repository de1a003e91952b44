#include "platform/physics/HeightFieldCollider.h"

#include "platform/core/Reflect.h"

namespace bm {

void HeightFieldCollider::Bind(TypeBuilder<HeightFieldCollider>& t) { FIELD(t, size); }

Collider::ShapeDesc HeightFieldCollider::Shape() const {
    // The slab hangs below the surface, so its middle sits half its depth under `center`.
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.halfExtents = size * 0.5f;
    d.offset = {0, -size.y * 0.5f, 0};
    return d;
}

}  // namespace bm
