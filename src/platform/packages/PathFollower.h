#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace bm {

/// What a PathFollower does at the end of its path.
enum class PathLoop { Once, Loop, PingPong };
BM_ENUM_NAMES(PathLoop, "Once", "Loop", "PingPong");

/// Calls made when a PathFollower reaches a waypoint.
struct WaypointEvent {
    static void Bind(TypeBuilder<WaypointEvent>& t);
    int waypoint = -1;  ///< index of the waypoint; -1: every waypoint
    EventList calls;
};

/// Moves its object along a path of waypoints: the world positions of the child objects of
/// `path`, in child order, read every frame (a moving path carries its followers). It travels at
/// `speed` metres per second of game time in Frame, in straight lines from waypoint to waypoint,
/// facing its direction of travel; being put on the start point is arriving there and fires its calls.
/// Leftover time at a waypoint carries on along the next segment, so arrival times do not depend on
/// the frame length. Destroying the component stops it for good.
class PathFollower : public Component {
public:
    static void Bind(TypeBuilder<PathFollower>& t);

    Ref<GameObject> path;                ///< the path object; its children are the waypoints
    float speed = 5;                     ///< metres per second; 0 stands still
    PathLoop loopType = PathLoop::Loop;  ///< Loop goes from the last waypoint back to the first
    int startPoint = 0;                  ///< waypoint the walk starts at
    bool moveToPath = false;             ///< walk to the start point from where it stands instead of being put there
    bool orientToPath = true;            ///< turn to face the direction of travel
    std::vector<WaypointEvent> events;   ///< calls made on arrival at waypoints

    /// Sets the speed from now on, also in the middle of a segment.
    void SetSpeed(float metresPerSecond) { speed = metresPerSecond; }
    /// Stops moving where it is; Resume goes on to the same waypoint.
    void Pause() { moving = false; }
    void Resume();
    /// Starts the path again from `startPoint` (as when the scene started).
    void StartMove();
    /// Index of the waypoint it is heading for.
    int CurrentPoint() const { return currentPoint; }
    /// Index of the waypoint it reached last, or -1.
    int LastPoint() const { return lastPoint; }
    bool IsMoving() const { return moving; }

    void Started() override;
    void Frame() override;

private:
    int WaypointCount() const;
    Vector3 Waypoint(int i) const;
    int After(int i);  // the waypoint following i (changes the ping-pong direction at an end)
    void Arrive(int i);
    void Fire(int i);  // the calls of waypoint i
    void Face(const Vector3& direction);

    int currentPoint = 0;
    int lastPoint = -1;
    int direction = 1;  // +1 forwards, -1 backwards (ping-pong)
    bool moving = false;
    bool finished_ = false;
    bool placing_ = false;  // firing the start point's calls
};

}  // namespace bm
