/*
 * Moves a draggable brick according to `status`: Frame orbits it while Free, shrinks it away while
 * Falling, and adds the spin in every state until the brick is destroyed. Releasing the brick asks
 * the running Vortex whether a delivery was accepted and otherwise tweens it back to the position
 * recorded on enabling.
 */
#include "tasks/Planet.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/DragControl.h"
#include "platform/math/Ease.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "tasks/Vortex.h"

namespace bm {

namespace {
constexpr float kReturn = 1;  // seconds an undelivered brick takes back to where it started
}

void Planet::Bind(TypeBuilder<Planet>& t) {
    FIELD(t, Speed);
    FIELD(t, RotationSpeed);
    FIELD(t, FallSpeed);
    STATE(t, orgPos);
    FIELD(t, status);
    CALL(t, Fall);
}

void Planet::Enabled() {
    listening_ = true;
    orgPos = transform()->localPosition();
}

void Planet::Disabled() { listening_ = false; }

void Planet::PointerPressed(const PointerEventData&) {
    if (!listening_) return;
    Log::Info("---Drag Start");
}

void Planet::PointerReleased(const PointerEventData&) {
    if (!listening_) return;
    Log::Info("---Drag End");
    Vortex* target = Vortex::instance.Get();
    // A scene without a Vortex counts as not delivered, so the brick returns there as well.
    if (!target || !target->placed) Tweens::LocalMove(transform(), orgPos, kReturn).SetEase(Ease::Linear);
    if (status == PlanetStatus::Manual) status = PlanetStatus::Free;
}

void Planet::Fall() {
    status = PlanetStatus::Falling;
    // A drag still in progress would go on moving the brick against the pull of the fall.
    if (auto* drag = gameObject()->Find<DragControl>()) drag->Cancel();
}

void Planet::Frame() {
    Transform* t = transform();
    if (status == PlanetStatus::Free) {
        const Vector3 local = t->localPosition();
        const float r2 = local.SqrMagnitude();
        // The squared distance is a divisor below, so a brick sitting on its parent's origin does
        // not orbit.
        if (r2 > 1e-8f) {
            // Round the parent's position about the world's vertical: a turn of the offset.
            const Vector3 centre = t->parent() ? t->parent()->position() : Vector3::Zero();
            // The turn shrinks with the square of the local distance: speed 30, a frame of 0.02 s
            // and distance 2 give 0.6 / 4 = 0.15 degrees.
            const float degrees = Speed * Time::frameTime / r2;
            const Vector3 offset = Quaternion::Euler(0, degrees, 0) * (t->position() - centre);
            t->SetPosition(centre + offset);
        }
    } else if (status == PlanetStatus::Falling) {
        // Applied per frame, not per second: at FallSpeed 0.01 a brick of scale 1 keeps 99% each
        // frame and drops below 0.01 after 459 frames.
        t->SetLocalScale(t->localScale() * (1 - FallSpeed));
        t->SetLocalPosition(Vector3::LerpUnclamped(t->localPosition(), Vector3::Zero(), FallSpeed));
        if (t->localScale().x < 0.01f) {
            Log::Info("Animation Ending Here");
            Destroy(gameObject());
            return;
        }
    }
    t->Rotate({0, 0, RotationSpeed * Time::frameTime});
}

}  // namespace bm
