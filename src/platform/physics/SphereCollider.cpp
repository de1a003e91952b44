/*
 * Binds the radius for reflection and describes the sphere by kind and unscaled radius, leaving
 * other members default.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflect.h"

namespace bm {

void SphereCollider::Bind(TypeBuilder<SphereCollider>& t) { FIELD(t, radius); }

Collider::ShapeDesc SphereCollider::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius;
    return d;
}

}  // namespace bm
