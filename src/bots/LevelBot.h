#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/math/Vector.h"

namespace bm {

class GameObject;

/// A bot that plays one level by the player's own inputs: it holds named axes, clicks and drags on
/// the screen and presses keys through the input layer, and reads the scene to decide, but never
/// calls a game operation. Autoplay creates it when its level starts and calls Step before every frame.
class LevelBot {
public:
    virtual ~LevelBot() = default;
    /// Decides this frame's inputs. `dt` is the unscaled length of the frame about to run.
    virtual void Step(float dt) = 0;

protected:
    /// Object at a scene path, or nullptr.
    static GameObject* Find(std::string_view path);
    /// True when the object at `path` exists and is active in the hierarchy.
    static bool Shown(std::string_view path);
    /// Holds a named axis at `value` (-1..1) until changed.
    static void Hold(std::string_view axis, float value);
    /// Clicks the UI element at `path` when it is shown, at most once every `kClickPause` seconds of
    /// unscaled time; true when it clicked.
    bool ClickWhenShown(std::string_view path);
    /// Steers and drives the player's vehicle towards `target` (xz plane) and slows to a stop within
    /// `arrive` metres; true when it is there. `topSpeed` in km/h.
    bool DriveTo(const Vector3& target, float arrive = 1.5f, float topSpeed = 25);
    /// Lets go of throttle and steering.
    static void StopDriving();
    /// Drives the vehicle along the waypoints under `route` (a level's "Route": its children, in
    /// driving order), easing off before the sharper bends, waiting while an object tagged
    /// `hazardTag` is about to cross its way, and backing off an obstacle it is stuck on. True once
    /// the last waypoint is passed, or when there is no such route.
    bool FollowRoute(std::string_view route, float dt, float topSpeed = 24);
    /// Backs the vehicle off (wheels turned away from `target`) once it has pushed against something
    /// without moving for a while; true while it does, when the caller leaves the axes alone.
    bool BackingOff(float dt, const Vector3& target);
    /// DriveTo that, while still more than 3 m short of `arrive`, backs off an obstacle it is
    /// pushing against (near the target standing still is the point).
    void DriveRound(const Vector3& target, float arrive, float topSpeed, float dt);

    static constexpr float kClickPause = 0.4f;  ///< seconds between two clicks of the bot
    std::string vehiclePath = "Truck";          ///< the vehicle DriveTo steers
    std::string hazardTag;                      ///< what FollowRoute waits for (traffic, a lion); none if empty
    float hazardRoom = 4.8f;                    ///< metres FollowRoute keeps from a hazard's middle

private:
    /// True when an object tagged hazardTag, going on as it goes, comes near the vehicle's way in
    /// the next seconds at `metresPerSecond` while standing still would keep clear of it.
    bool HazardAhead(const Vector3& at, const Vector3& forward, float metresPerSecond, float dt);

    double lastClick_ = -1e9;
    size_t routeNext_ = 0;                                        // index of the waypoint FollowRoute heads for
    float stuckFor_ = 0;                                          // seconds the vehicle has pushed without moving
    float backingFor_ = 0;                                        // seconds left of backing off an obstacle
    std::unordered_map<const GameObject*, Vector3> hazardsSeen_;  // where each hazard was last step
};

}  // namespace bm
