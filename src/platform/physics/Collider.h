#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bm {

class RigidBody;
struct ColliderSlot;

/// Base of every collider: a shape attached to its object that takes part in physics once the
/// component is enabled on an active object. Solid colliders collide; triggers only report overlaps.
/// A collider belongs to the nearest rigid body on its object or a parent; without one it is static.
class Collider : public Component {
public:
    static void Bind(TypeBuilder<Collider>& t);

    /// Geometry of a collider in its object's local units (before the object's scale).
    struct ShapeDesc {
        enum class Kind { None, Box, Sphere, Capsule, Hull };
        Kind kind = Kind::None;
        Vector3 halfExtents;          ///< Box: half the size along each local axis
        float radius = 0;             ///< Sphere and Capsule
        float height = 0;             ///< Capsule: total height including both round ends
        int axis = 1;                 ///< Capsule: 0 = x, 1 = y, 2 = z
        std::vector<Vector3> points;  ///< Hull: points whose convex hull is the shape
        Vector3 offset;               ///< middle of the shape relative to the collider's `center`
        bool operator==(const ShapeDesc&) const = default;
    };

    bool isTrigger = false;  ///< reports overlaps instead of colliding
    Vector3 center;          ///< offset of the shape from the object's origin, local units

    /// The shape this collider has now; Kind::None takes no part in collisions and queries.
    virtual ShapeDesc Shape() const { return {}; }
    /// The rigid body this collider moves with (on its object or a parent), or nullptr for a static one.
    RigidBody* body() const;

    Collider() = default;
    ~Collider() override;
    void Enabled() override;
    void Disabled() override;

private:
    friend class PhysicsWorld;
    ColliderSlot* slot_ = nullptr;  // set while registered with the physics world
};

}  // namespace bm
