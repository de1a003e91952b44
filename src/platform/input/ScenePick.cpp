#include "platform/input/ScenePick.h"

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
    if (!Caster()) return std::nullopt;
    auto ray = ScreenRay(p);
    if (!ray) return std::nullopt;
    return Caster()(*ray, maxDistance);
}

void ScenePick::SetCaster(CastFn cast) { Caster() = std::move(cast); }
void ScenePick::SetScreenRay(RayFn ray) { RayOverride() = std::move(ray); }

}  // namespace bm
