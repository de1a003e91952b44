#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Ease.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

class Transform;

/// One running animation of a value. Created through the functions of `Tweens`; configured with
/// the chained setters right after creation.
class Tween {
public:
    virtual ~Tween() = default;

    /// Seconds to wait before moving; start values are read when the delay ends.
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    /// Easing curve (default OutQuad).
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    /// Advance on real (unscaled) time instead of game time.
    Tween& SetUpdate(bool realTime) {
        realTime_ = realTime;
        return *this;
    }
    /// Called once when the tween reaches its end.
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    /// Stops the tween where it is (or jumps to its end value when `complete`).
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_; }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    Ease GetEase() const { return ease_; }
    bool IsRealTime() const { return realTime_; }
    /// The object the tween animates; the tween ends silently when it is gone.
    Object* Target() const { return target_.Get(); }

protected:
    Tween(Object* target, float duration) : target_(target), duration_(duration) {}
    /// Reads start values (once, when the delay has passed).
    virtual void Begin() = 0;
    /// Applies eased progress `e` (0 at start, 1 at end; may overshoot with elastic or back).
    virtual void Apply(float e, float linear) = 0;

private:
    friend class TweenManager;
    /// Advances by `dt`; returns false once finished or dead.
    bool Advance(float dt);

    Ref<Object> target_;
    float duration_;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool realTime_ = false;
    bool started_ = false;
    bool killed_ = false;
    double elapsed_ = 0;  // seconds since the tween was added, summed in double like the clocks
    std::function<void()> onComplete_;
};

/// A tween of one value between its start and an end value, through a getter and a setter.
template <class V>
class ValueTween : public Tween {
public:
    ValueTween(Object* target, std::function<V()> get, std::function<void(const V&)> set, V to, float duration,
               V (*lerp)(const V&, const V&, float))
        : Tween(target, duration), set_(std::move(set)), to_(to), lerp_(lerp), get_(std::move(get)) {}

protected:
    void Begin() override { from_ = get_(); }
    void Apply(float e, float) override { set_(lerp_(from_, to_, e)); }

private:
    // What every update uses comes first, next to the base's fields; the getter runs only once.
    std::function<void(const V&)> set_;
    V from_{}, to_;
    V (*lerp_)(const V&, const V&, float);
    std::function<V()> get_;
};

/// Runs every tween once per frame (frame step 7).
class TweenManager {
public:
    static TweenManager& Get();
    /// Takes ownership of a new tween; it first advances at the next update.
    Tween& Add(std::unique_ptr<Tween> t);
    /// Advances every tween: game-time ones by `scaledDt`, real-time ones by `unscaledDt`.
    void Update(float scaledDt, float unscaledDt);
    /// Kills every tween of `target` (without completing them).
    void KillTweensOf(const Object* target, bool complete = false);
    size_t Count() const { return tweens_.size() + pending_.size(); }
    void Clear();

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> pending_;  // created during an update
    bool updating_ = false;
};

/// Constructors of the common tweens. Each starts at once (after its delay) and returns the
/// tween for chaining.
namespace Tweens {
Tween& Float(Object* target, std::function<float()> get, std::function<void(const float&)> set, float to,
             float duration);
Tween& Vector(Object* target, std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 to,
              float duration);
Tween& ColorTo(Object* target, std::function<Color()> get, std::function<void(const Color&)> set, Color to,
               float duration);

/// World position to `to`.
Tween& Move(Transform* t, Vector3 to, float duration);
/// One axis (0 x, 1 y, 2 z) of the world position.
Tween& MoveAxis(Transform* t, int axis, float to, float duration);
/// Local position to `to`.
Tween& LocalMove(Transform* t, Vector3 to, float duration);
/// One axis of the local position (a panel sliding in its parent).
Tween& LocalMoveAxis(Transform* t, int axis, float to, float duration);
/// World rotation to Euler angles, the shortest way unless `shortest` is false
/// (then each Euler angle is interpolated from its current value).
Tween& Rotate(Transform* t, Vector3 euler, float duration, bool shortest = true);
/// Local rotation to Euler angles.
Tween& LocalRotate(Transform* t, Vector3 euler, float duration, bool shortest = true);
/// Local scale to `to`.
Tween& Scale(Transform* t, Vector3 to, float duration);
/// One axis of the local scale.
Tween& ScaleAxis(Transform* t, int axis, float to, float duration);
/// Shakes the local position around where it is and returns it there at the end.
/// `strength` metres (or canvas units), `vibrato` shakes per second, `randomness` degrees of
/// direction change between shakes (0..180), `snapping` rounds to whole units, `fadeOut` shrinks
/// the shake towards the end.
Tween& ShakePosition(Transform* t, float duration, float strength, int vibrato = 10, float randomness = 90,
                     bool snapping = false, bool fadeOut = true);
/// A pure delay: calls OnComplete after `duration` (used as a timer that stands still in pause).
Tween& Timer(Object* owner, float duration);
}  // namespace Tweens

}  // namespace bm
