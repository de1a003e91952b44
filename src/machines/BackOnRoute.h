#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

class LevelManager;

/// Puts its vehicle back on the level's route when it has stayed off the ground (fallen below
/// it) or on its side or roof for `seconds` of game time. It goes to the last waypoint it passed
/// of the running level's "Route" (a child of the level root whose children are the waypoints,
/// in driving order), else to the level's spawn point when it is the level set-up's player, else
/// to where it stood when the level began: upright, facing on along the route, at rest. The
/// `notice` (a HudNotice) then tells the player for a few seconds.
class BackOnRoute : public Component {
public:
    static void Bind(TypeBuilder<BackOnRoute>& t);

    float seconds = 2;       ///< how long the vehicle must be stuck before it is put back
    float lowestY = -2;      ///< world height (metres) below which it has left the ground
    float tiltLimit = 60;    ///< degrees between its up and the world's up past which it lies over
    float passRadius = 7;    ///< metres (on the ground plane) from a waypoint that count as passing it
    float lift = 0.3f;       ///< metres above the waypoint or spawn it is set down at
    Ref<GameObject> notice;  ///< the HUD line (a HudNotice) told after a rescue; may be unset
    std::string message = "Back on the road!";  ///< what the notice says

    void Frame() override;
    /// Puts the vehicle back now, on the route as above.
    void PutBack();
    /// The index of the last waypoint passed, -1 before the first.
    int PassedWaypoint() const { return passed; }

private:
    GameObject* Route();
    bool Stuck() const;
    void NotePassing(GameObject* route);

    bool begun = false;     // the level's start pose is taken
    Vector3 startPosition;  // where the vehicle stood when the level began
    Quaternion startRotation;
    float stuckFor = 0;     // seconds stuck so far
    int passed = -1;        // last waypoint passed
    int rescues = 0;        // times put back
    Ref<GameObject> route;  // the running level's route, once looked up
    bool routeLooked = false;
};

}  // namespace bm
