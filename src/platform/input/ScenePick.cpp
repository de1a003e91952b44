/*
 * Turns a screen point into a ray and that ray into a hit, in two stages that can each be replaced
 * by a stored function. Pick goes through ScreenRay, so a replaced ray also feeds the physics
 * cast.
 */
#include "platform/input/ScenePick.h"

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace bm {
namespace {
ScenePick::CastFn& Caster() {
    static ScenePick::CastFn fn;
    return fn;
}
ScenePick::RayFn& RayOverride() {
    static ScenePick::RayFn fn;
    return fn;
}
}  // namespace

std::optional<Ray> ScenePick::ScreenRay(Vector2 p) {
    if (RayOverride()) return RayOverride()(p);
    Camera* cam = Camera::Main();
    if (!cam) return std::nullopt;
    return cam->ScreenPointToRay(p);
}

std::optional<PickHit> ScenePick::Pick(Vector2 p, float maxDistance) {
    auto ray = ScreenRay(p);
    if (!ray) return std::nullopt;
    if (Caster()) return Caster()(*ray, maxDistance);
    RayHit hit;
    // A hit without a game object counts as a miss, so callers get a non-null object from this
    // path.
    if (!Physics::CastRay(*ray, hit, maxDistance) || !hit.gameObject) return std::nullopt;
    return PickHit{hit.gameObject, hit.point, hit.distance};
}

void ScenePick::SetCaster(CastFn cast) { Caster() = std::move(cast); }
void ScenePick::SetScreenRay(RayFn ray) { RayOverride() = std::move(ray); }

}  // namespace bm
