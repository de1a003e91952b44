#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// Flat ground: a slab whose top face lies at the object's origin plus `center`, spanning `size.x`
/// by `size.z` and reaching `size.y` below that face (the game's terrain is flat).
class HeightFieldCollider : public Collider {
public:
    static void Bind(TypeBuilder<HeightFieldCollider>& t);

    Vector3 size{1000, 1, 1000};  ///< width (x), depth below the surface (y) and length (z), local units

    ShapeDesc Shape() const override;
};

}  // namespace bm
