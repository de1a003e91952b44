#pragma once
#include <functional>
#include <optional>

#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

namespace bm {

class GameObject;

/// What a pointer ray hit in the 3D scene.
struct PickHit {
    GameObject* object = nullptr;  ///< the object of the collider hit
    Vector3 point;                 ///< world point of the hit
    float distance = 0;            ///< metres from the ray's origin
};

/// Finds the scene object under a screen point: a ray from the main camera through the point,
/// cast against the colliders (triggers included), closest hit first. Used for presses that land
/// on no UI element and by drags that move objects under the pointer.
class ScenePick {
public:
    /// Ray of the main camera through a screen point; nullopt when there is no camera.
    static std::optional<Ray> ScreenRay(Vector2 screenPixels);
    /// Closest collider hit by the main camera's ray through a screen point, up to `maxDistance` metres.
    static std::optional<PickHit> Pick(Vector2 screenPixels, float maxDistance = 1000);

    /// Replaces the ray cast against the scene's colliders (tests); empty restores Physics::CastRay.
    using CastFn = std::function<std::optional<PickHit>(const Ray&, float maxDistance)>;
    static void SetCaster(CastFn cast);
    /// Replaces the camera ray (tests); an empty function restores the main camera's.
    using RayFn = std::function<std::optional<Ray>(Vector2)>;
    static void SetScreenRay(RayFn ray);
};

}  // namespace bm
