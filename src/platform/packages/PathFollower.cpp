/*
 * Walks an object from waypoint to waypoint and fires event calls on arrival. StartMove resets the
 * walk and places or aims the object; Frame then spends the frame's time segment by segment, and
 * Arrive picks the next point through After before firing. Those calls may pause, restart or
 * destroy the follower, so state is settled before they run and checked again afterwards. Pausing
 * only clears `moving`, while the end of a Once path also sets `finished_`, which lasts until
 * StartMove.
 */
#include "platform/packages/PathFollower.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace bm {

void WaypointEvent::Bind(TypeBuilder<WaypointEvent>& t) {
    FIELD(t, waypoint);
    FIELD(t, calls);
}

void PathFollower::Bind(TypeBuilder<PathFollower>& t) {
    FIELD(t, path);
    FIELD(t, speed);
    FIELD(t, loopType);
    FIELD(t, startPoint);
    FIELD(t, moveToPath);
    FIELD(t, orientToPath);
    FIELD(t, events);
    STATE(t, currentPoint);
    STATE(t, lastPoint);
    STATE(t, moving);
    CALL(t, SetSpeed);
    CALL(t, Pause);
    CALL(t, Resume);
    CALL(t, StartMove);
}

int PathFollower::WaypointCount() const {
    GameObject* p = path.Get();
    return p ? static_cast<int>(p->children().size()) : 0;
}

// Needs a path that is set and an index below WaypointCount(); callers check the count first.
Vector3 PathFollower::Waypoint(int i) const { return path.Get()->Child(i)->transform()->position(); }

void PathFollower::Started() { StartMove(); }

void PathFollower::StartMove() {
    int n = WaypointCount();
    moving = false;
    finished_ = false;
    direction = 1;
    lastPoint = -1;
    if (n == 0) {
        Log::Warning("PathFollower on \"" + gameObject()->Path() + "\": the path " +
                     (path ? "\"" + path.Get()->Path() + "\" has no waypoints" : std::string("is not set")));
        return;
    }
    int start = startPoint < 0 || startPoint >= n ? 0 : startPoint;
    moving = true;
    // Nothing fires yet and lastPoint stays -1: the start point is reached, and its calls made, by
    // Arrive once Frame has walked there.
    if (moveToPath) {
        currentPoint = start;
        return;
    }
    transform()->SetPosition(Waypoint(start));
    lastPoint = start;
    currentPoint = After(start);
    if (finished_)
        moving = false;
    else
        Face(Waypoint(currentPoint) - Waypoint(start));
    // Being put on the start point is arriving there, so its calls can set up the first stretch (an
    // animal's first animation). A call that restarts the walk places it again without firing twice.
    if (placing_) return;
    placing_ = true;
    // A call may destroy this component. The reference then tests false and `placing_` must not be
    // written.
    Ref<PathFollower> self(this);
    Fire(start);
    if (self) placing_ = false;
}

void PathFollower::Resume() {
    // A finished Once path stays where it ended; only StartMove gets it going again.
    if (!finished_ && WaypointCount() > 0) moving = true;
}

int PathFollower::After(int i) {
    int n = WaypointCount();
    // With three waypoints, Once goes 0, 1, 2 and finishes, Loop goes 0, 1, 2, 0, and PingPong
    // goes 0, 1, 2, 1, 0.
    switch (loopType) {
        case PathLoop::Once:
            if (i + 1 >= n) {
                finished_ = true;
                return i;
            }
            return i + 1;
        case PathLoop::Loop:
            return (i + 1) % n;
        case PathLoop::PingPong:
            // A single point has no neighbour; turning round at it would give index -1.
            if (n == 1) return 0;
            if (direction > 0 && i + 1 >= n)
                direction = -1;
            else if (direction < 0 && i == 0)
                direction = 1;
            return i + direction;
    }
    return i;
}

void PathFollower::Arrive(int i) {
    lastPoint = i;
    currentPoint = After(i);
    if (finished_) moving = false;
    // The next point is settled first, so a call that restarts or redirects the walk is not undone.
    Fire(i);
}

void PathFollower::Fire(int i) {
    for (const WaypointEvent& e : events)
        if (e.waypoint < 0 || e.waypoint == i) e.calls.Fire();
}

void PathFollower::Face(const Vector3& d) {
    // Too short a step has no usable direction, so the object keeps the rotation it had.
    if (orientToPath && d.SqrMagnitude() > 1e-10f) transform()->SetRotation(Quaternion::LookRotation(d));
}

void PathFollower::Frame() {
    if (!moving || DestroyRequested()) return;
    float left = Time::frameTime;
    Ref<PathFollower> self(this);
    // Each pass ends at a waypoint or uses up the frame; the bound stops paths of coincident points.
    for (int guard = 2 * WaypointCount() + 2; left > 0 && speed > 0 && moving && guard > 0; --guard) {
        if (WaypointCount() == 0) {
            moving = false;
            break;
        }
        // The path may have lost children since the point was chosen.
        if (currentPoint >= WaypointCount()) currentPoint = 0;
        Transform* t = transform();
        Vector3 pos = t->position();
        Vector3 to = Waypoint(currentPoint) - pos;
        float dist = to.Magnitude();
        // At speed 5 with 0.1 s left it can go 0.5 m. A waypoint 0.2 m ahead takes 0.04 s of that,
        // and the other 0.06 s carries it 0.3 m along the next segment. `reach` is above zero
        // here, so the division by `dist` below never meets a zero distance.
        float reach = speed * left;
        if (reach < dist) {
            t->SetPosition(pos + to * (reach / dist));
            Face(to);
            break;
        }
        left -= dist / speed;
        t->SetPosition(pos + to);
        Face(to);
        Arrive(currentPoint);
        // `self` comes first because the other two tests read members, which are gone if a call
        // destroyed the component.
        if (!self || DestroyRequested() || !IsRunning()) break;
    }
}

}  // namespace bm
