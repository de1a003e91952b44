#pragma once
#include <memory>

#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

class btCollisionShape;

namespace bm {

/// Makes Bullet shapes from colliders' shape descriptions (physics backend).
class ShapeBuilder {
public:
    /// The Bullet shape of `desc` at `scale` (absolute values), or nullptr for Kind::None. No size
    /// is less than a tenth of a millimetre.
    static std::unique_ptr<btCollisionShape> Build(const Collider::ShapeDesc& desc, const Vector3& scale);
    /// Volume of `desc` at `scale`, cubic metres (a hull counts its bounding box): the weight of a
    /// shape when a body's centre of mass is found.
    static float Volume(const Collider::ShapeDesc& desc, const Vector3& scale);
};

}  // namespace bm
