/*
 * Watches a vehicle every frame and sets it back on the road once it has been stuck long enough.
 * Frame takes the start pose on its first run; after that it either notes progress along the route
 * or, while the vehicle is stuck, adds up time until PutBack is due. PutBack picks a pose from the
 * last waypoint passed, the player's spawn or the start pose, in that order, then stops the body
 * and shows the notice. The index `passed` links the two halves: NotePassing raises it and PutBack
 * reads it.
 */
#include "machines/BackOnRoute.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Time.h"
#include "shell/HudNotice.h"
#include "shell/LevelManager.h"

namespace bm {

namespace {

constexpr float kDegrees = 3.14159265f / 180;

float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Upright, turned about the world's up only, facing `direction` on the ground plane (or as
// `fallback` faces when the direction is too short to tell).
Quaternion Heading(const Vector3& direction, const Quaternion& fallback) {
    Vector3 flat{direction.x, 0, direction.z};
    if (flat.Magnitude() < 1e-3f) {
        flat = fallback * Vector3::Forward();
        flat.y = 0;
        if (flat.Magnitude() < 1e-3f) return Quaternion::Identity();
    }
    // atan2(x, z) measures the angle from +z towards +x: a direction of (0, 0, 1) gives a yaw of 0
    // and (1, 0, 0) gives 90 degrees.
    return Quaternion::Euler(0, std::atan2(flat.x, flat.z) / kDegrees, 0);
}

}  // namespace

void BackOnRoute::Bind(TypeBuilder<BackOnRoute>& t) {
    FIELD(t, seconds);
    FIELD(t, lowestY);
    FIELD(t, tiltLimit);
    FIELD(t, passRadius);
    FIELD(t, lift);
    FIELD(t, notice);
    FIELD(t, message);
    t.Check("seconds", "must be above 0", [](const BackOnRoute& b) { return b.seconds > 0; });
    t.Check("tiltLimit", "must lie in 0..180",
            [](const BackOnRoute& b) { return b.tiltLimit >= 0 && b.tiltLimit <= 180; });
    STATE(t, stuckFor);
    STATE(t, passed);
    STATE(t, rescues);
    CALL(t, PutBack);
}

GameObject* BackOnRoute::Route() {
    // The flag is set before the search, so a level without a "Route" is searched once and not on
    // every frame; a route added later goes unnoticed.
    if (!routeLooked) {
        routeLooked = true;
        LevelManager* levels = World::Get().FindInScenes<LevelManager>();
        const int n = levels ? levels->CurrentLevel() : 0;
        // Level numbers start at 1, so level 1 reads Levels[0]. Without a manager n is 0 and the
        // first test fails before `levels` is dereferenced.
        if (n >= 1 && n <= static_cast<int>(levels->Levels.size()) && levels->Levels[n - 1])
            route = levels->Levels[n - 1]->FindChild("Route");
    }
    return route.Get();
}

bool BackOnRoute::Stuck() const {
    const Transform* t = transform();
    if (t->position().y < lowestY) return true;
    // up().y is the cosine of the tilt: 0 means lying on its side, 90 degrees. Rounding can push
    // it just past 1, where acos gives NaN and the comparison below would be false, hence the
    // clamp.
    const float up = std::clamp(t->up().y, -1.0f, 1.0f);
    return std::acos(up) / kDegrees > tiltLimit;
}

// Scans from the last child down to passed + 1: with six waypoints and `passed` at 2 it tests 5, 4
// and 3 and takes the first in reach. Height plays no part, as FlatDistance uses x and z only.
void BackOnRoute::NotePassing(GameObject* way) {
    const Vector3 at = transform()->position();
    // The furthest waypoint within reach counts, so a bend cut short still moves the mark on;
    // the mark never goes back.
    for (int i = static_cast<int>(way->children().size()) - 1; i > passed; --i)
        if (FlatDistance(way->Child(static_cast<size_t>(i))->transform()->position(), at) <= passRadius) {
            passed = i;
            return;
        }
}

void BackOnRoute::Frame() {
    if (!begun) {
        begun = true;
        startPosition = transform()->position();
        startRotation = transform()->rotation();
    }
    if (!Stuck()) {
        // One frame that is not stuck clears the count, so only an unbroken stretch adds up to
        // `seconds`. Waypoints are noted in this branch alone, so tumbling past one does not
        // count.
        stuckFor = 0;
        if (GameObject* way = Route()) NotePassing(way);
        return;
    }
    stuckFor += Time::frameTime;
    if (stuckFor >= seconds) PutBack();
}

void BackOnRoute::PutBack() {
    stuckFor = 0;
    Vector3 to = startPosition;
    Quaternion facing = Heading(startRotation * Vector3::Forward(), startRotation);
    std::string where = "where it started";
    GameObject* way = Route();
    // The upper bound keeps Child(i) valid should the route have fewer children now than when
    // `passed` was noted.
    if (way && passed >= 0 && passed < static_cast<int>(way->children().size())) {
        const size_t i = static_cast<size_t>(passed);
        const Vector3 p = way->Child(i)->transform()->position();
        // On along the route: towards the next waypoint, or on from the one before at the end.
        Vector3 ahead = Vector3::Forward();
        // The last waypoint has no successor, so the direction of the stretch leading to it is
        // used; a route with a single waypoint keeps the world's forward.
        if (i + 1 < way->children().size())
            ahead = way->Child(i + 1)->transform()->position() - p;
        else if (i > 0)
            ahead = p - way->Child(i - 1)->transform()->position();
        // A waypoint below height 0 counts as 0: with a lift of 0.3, p.y = -1 gives 0.3 and p.y =
        // 2 gives 2.3.
        to = {p.x, std::max(p.y, 0.0f) + lift, p.z};
        facing = Heading(ahead, startRotation);
        where = way->Child(i)->Path();
    } else if (LevelManager* levels = World::Get().FindInScenes<LevelManager>();
               levels && levels->Player.Get() == gameObject()) {
        const int n = levels->CurrentLevel();
        if (n >= 1 && n <= static_cast<int>(levels->playerSpawns.size()) && levels->playerSpawns[n - 1]) {
            const Transform* spawn = levels->playerSpawns[n - 1]->transform();
            to = spawn->position() + Vector3{0, lift, 0};
            facing = Heading(spawn->rotation() * Vector3::Forward(), spawn->rotation());
            where = "the level's spawn " + levels->playerSpawns[n - 1]->Path();
        }
    }
    transform()->SetPosition(to);
    transform()->SetRotation(facing);
    // Without this the body would carry the speed and spin of its fall into the new pose.
    if (RigidBody* body = gameObject()->Find<RigidBody>()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    ++rescues;
    Log::Info("BackOnRoute: " + gameObject()->Path() + " put back at " + where);
    if (!notice) return;  // a vehicle without a HUD line is put back all the same
    if (HudNotice* line = notice->Find<HudNotice>())
        line->Show(message);
    else
        Log::Error("BackOnRoute on " + gameObject()->Path() + ": notice " + notice->Path() + " has no HudNotice");
}

}  // namespace bm
