#pragma once
#include <vector>

#include "platform/math/Vector.h"

namespace bm {

/// A drag the bots make with the pointer: pressed at a world point, moved through world points at
/// a steady speed and let go at the last one. Each world point is put on the screen through the
/// main camera, as a player's finger would be.
class ScreenDrag {
public:
    /// Presses at `from` (the pointer goes down in the next frame) and plans the way through `via`.
    void Begin(const Vector3& from, std::vector<Vector3> via, float metresPerSecond);
    /// Moves the pointer on by `dt` seconds of travel; lets go at the end. True once let go.
    bool Step(float dt);
    bool Active() const { return active_; }

    /// Screen pixels of a world point through the main camera ((0, 0) without one).
    static Vector2 OnScreen(const Vector3& world);
    /// A press and release at a world point, one frame apart (call Tap, then Release in a later frame).
    static void Tap(const Vector3& world);
    static void Release(const Vector3& world);

private:
    Vector3 at_;
    std::vector<Vector3> via_;
    size_t next_ = 0;
    float speed_ = 1;
    bool active_ = false;
};

}  // namespace bm
