#pragma once
#include <vector>

#include "platform/math/Vector.h"

namespace bm {

class Collider;
class GameObject;
class RigidBody;
class Transform;

/// One point where two solid colliders touch.
struct ContactPoint {
    Vector3 point;         ///< world position
    Vector3 normal;        ///< unit world direction pointing from the other collider towards this one
    float separation = 0;  ///< negative while the shapes overlap, metres
};

/// What a contact notification tells a component about the other side of a touching pair.
/// Valid only during the notification.
struct Collision {
    Collider* collider = nullptr;        ///< the other collider
    GameObject* gameObject = nullptr;    ///< the other collider's object
    Transform* transform = nullptr;      ///< the other collider's transform
    RigidBody* body = nullptr;           ///< the other side's rigid body, or nullptr when static
    Vector3 relativeVelocity;            ///< velocity of the other side minus this side's, m/s
    std::vector<ContactPoint> contacts;  ///< touching points this step (empty for ContactEnded)
};

}  // namespace bm
