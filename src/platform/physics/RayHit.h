#pragma once
#include "platform/math/Vector.h"

namespace bm {

class Collider;
class GameObject;
class RigidBody;
class Transform;

/// What a ray cast hit. Valid until the objects change; keep handles, not these pointers, across frames.
struct RayHit {
    Collider* collider = nullptr;      ///< collider hit
    GameObject* gameObject = nullptr;  ///< its object
    Transform* transform = nullptr;    ///< its object's transform
    RigidBody* body = nullptr;         ///< the body the collider moves with, or nullptr
    Vector3 point;                     ///< world point of the hit
    Vector3 normal;                    ///< unit surface normal there
    float distance = 0;                ///< metres from the ray's origin
};

}  // namespace bm
