#pragma once
#include <string>
#include <string_view>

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

    static constexpr float kClickPause = 0.4f;  ///< seconds between two clicks of the bot
    std::string vehiclePath = "Truck";          ///< the vehicle DriveTo steers

private:
    double lastClick_ = -1e9;
};

}  // namespace bm
