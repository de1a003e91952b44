/*
 * Steps animations of object values over time. The functions of Tweens build a tween and give it
 * to the manager, which owns it; Update advances each one on its chosen clock, and Advance turns
 * elapsed time into progress that Apply writes to the object. Begin reads the start values once
 * the delay has passed, so a delayed tween starts from where its object is by then. Killing only
 * sets a flag: the memory is freed by a pass of Update, or by Clear.
 */
#include "platform/time/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Dispatch.h"
#include "platform/core/Installed.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"

namespace bm {
namespace {
// Frame times add up with rounding; without a little slack a 1 s tween at 60 frames a second
// would finish a frame late.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Only the first kill counts. Completing needs a live target; with the target gone the tween just
// ends and its callback is not run.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && target_) {
        // A tween killed inside its delay has not read its start values yet, and Apply works from
        // them.
        if (!started_) Begin();
        started_ = true;
        Apply(Evaluate(ease_, 1), 1);
        // Marked dead before the callback, so a Kill made from inside it returns at once and
        // cannot complete the tween twice.
        killed_ = true;
        if (onComplete_) Dispatch("a tween's completion", onComplete_);
        return;
    }
    killed_ = true;
}

bool Tween::Advance(float dt) {
    if (killed_) return false;
    if (!target_) {  // the animated object is gone: end silently
        killed_ = true;
        return false;
    }
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon < delay_) return true;
    if (!started_) {
        started_ = true;
        Begin();
    }
    double moving = elapsed_ - delay_;
    // With a 0.5 s delay and a 1 s duration, 0.75 s elapsed gives t = 0.25. A duration of 0 goes
    // straight to 1 and is not divided by; the max catches the tiny negative that the slack on the
    // delay lets through.
    float t = duration_ <= 0 || moving + kTimeEpsilon >= duration_
                  ? 1.0f
                  : static_cast<float>(std::max(0.0, moving) / duration_);
    Apply(t >= 1 ? 1.0f : Evaluate(ease_, t), t);
    if (t >= 1) {
        killed_ = true;
        if (onComplete_) Dispatch("a tween's completion", onComplete_);
        return false;
    }
    return true;
}

TweenManager& TweenManager::Get() { return Installed<TweenManager>::Get("TweenManager"); }

// Tweens live on the heap, so the returned reference holds while the lists grow. During a pass new
// ones go to pending_, which keeps tweens_ from growing under the loop.
Tween& TweenManager::Add(std::unique_ptr<Tween> t) {
    auto& list = updating_ ? pending_ : tweens_;
    list.push_back(std::move(t));
    return *list.back();
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    updating_ = true;
    // Advance and drop finished ones in one pass: with thousands of tweens, touching each one a
    // second time costs as much as advancing it. Slots between `keep` and `i` are empty meanwhile.
    // Tweens, their targets' lifelines and the targets lie apart on the heap: asking for them a few
    // tweens ahead lets those cache misses overlap instead of coming one after the other.
    constexpr size_t kAhead = 16;
    // With A, B, C where B ends: A stays in slot 0, C moves from 2 to 1, which frees B, and
    // resize(2) drops the emptied last slot.
    size_t keep = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Three stages, 32, 16 and 8 tweens ahead: the tween, then its target's lifeline, then the
        // target. Each later stage reads through what an earlier one asked for, so the distances
        // must shrink in this order.
        if (i + 2 * kAhead < tweens_.size()) __builtin_prefetch(tweens_[i + 2 * kAhead].get());
        if (i + kAhead < tweens_.size()) __builtin_prefetch(tweens_[i + kAhead]->target_.Lifeline_().get());
        if (i + kAhead / 2 < tweens_.size()) __builtin_prefetch(tweens_[i + kAhead / 2]->target_.Get());
        Tween* t = tweens_[i].get();
        // A tween whose step meets an empty reference ends there.
        bool more = false;
        Dispatch("a tween", [&] { more = t->Advance(t->realTime_ ? unscaledDt : scaledDt); });
        if (!more) {
            t->killed_ = true;
            continue;
        }
        if (keep != i) tweens_[keep] = std::move(tweens_[i]);
        ++keep;
    }
    tweens_.resize(keep);
    updating_ = false;
    // Killed during the pass after they had been kept: gone next update, and never advanced again.
    for (auto& t : pending_) tweens_.push_back(std::move(t));
    pending_.clear();
}

// Only flags the tweens; a later pass removes them. Slots can be empty when this runs from inside
// a tween's step, since Update leaves gaps behind those it has moved down.
void TweenManager::KillTweensOf(const Object* target, bool complete) {
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (t && t->Target() == target) t->Kill(complete);
}

// Frees the tweens at once and runs no completion callbacks; references handed out by Add are
// invalid afterwards.
void TweenManager::Clear() {
    tweens_.clear();
    pending_.clear();
}

namespace Tweens {
namespace {
float LerpF(const float& a, const float& b, float t) { return a + (b - a) * t; }
Vector3 LerpV(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color LerpC(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }

template <class V>
Tween& AddValue(Object* target, std::function<V()> get, std::function<void(const V&)> set, V to, float duration,
                V (*lerp)(const V&, const V&, float)) {
    return TweenManager::Get().Add(
        std::make_unique<ValueTween<V>>(target, std::move(get), std::move(set), to, duration, lerp));
}

// Rotation tween: slerp between quaternions (shortest), or Euler angles interpolated per axis.
class RotateTween : public Tween {
public:
    RotateTween(Transform* t, Vector3 euler, float duration, bool local, bool shortest)
        : Tween(t, duration), tr_(t), euler_(euler), local_(local), shortest_(shortest) {}

protected:
    void Begin() override {
        from_ = local_ ? tr_->localRotation() : tr_->rotation();
        fromEuler_ = from_.ToEuler();
        to_ = Quaternion::Euler(euler_);
    }
    void Apply(float e, float) override {
        Quaternion q;
        if (shortest_) {
            // A quaternion and its negative are the same rotation, but a plain slerp between
            // opposite signs takes the long way round. A negative dot product shows that case, and
            // flipping to_ gives the short arc. From progress 1 on, to_ itself is set.
            q = e >= 1
                    ? to_
                    : Quaternion::SlerpUnclamped(
                          from_, Quaternion::Dot(from_, to_) < 0 ? Quaternion(-to_.x, -to_.y, -to_.z, -to_.w) : to_, e);
        } else {
            // Turns beyond half a circle survive here: from yaw 0 to 720, progress 0.5 gives 360,
            // so the object makes two full turns.
            q = Quaternion::Euler(Vector3::LerpUnclamped(fromEuler_, euler_, e));
        }
        if (local_)
            tr_->SetLocalRotation(q);
        else
            tr_->SetRotation(q);
    }

private:
    Transform* tr_;
    Vector3 euler_, fromEuler_;
    Quaternion from_, to_;
    bool local_, shortest_;
};

// Moves along a path of random offsets around the start position. All of them are drawn in Begin
// and Apply only interpolates, so the path does not depend on the frame rate.
class ShakeTween : public Tween {
public:
    ShakeTween(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping, bool fadeOut)
        : Tween(t, duration),
          tr_(t),
          strength_(strength),
          randomness_(randomness),
          snapping_(snapping),
          fadeOut_(fadeOut) {
        // 10 shakes a second for 0.5 s make 5 swings, plus one point for the return. There is at
        // least one swing, so that n in Begin is not 0.
        int shakes = std::max(1, static_cast<int>(std::round(vibrato * duration)));
        points_.resize(shakes + 1);
    }

protected:
    void Begin() override {
        origin_ = tr_->localPosition();
        float angle = Random::Range(0.0f, 360.0f);
        size_t n = points_.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            float k = fadeOut_ ? 1.0f - static_cast<float>(i) / n : 1.0f;
            angle += 180 + Random::Range(-randomness_, randomness_);  // swing back with some scatter
            float pitch = Random::Range(-randomness_, randomness_) * 0.5f;
            Vector3 dir = Quaternion::Euler(pitch, angle, 0) * Vector3::Forward();
            points_[i] = dir * (strength_ * k);
        }
        points_[n] = Vector3::Zero();
    }
    void Apply(float, float t) override {
        // Shakes run at an even pace: easing would bunch them up. The path goes from the origin
        // through every point, the last of which is the origin again.
        if (t >= 1) {
            tr_->SetLocalPosition(origin_);  // exactly back, snapped or not
            return;
        }
        // With 6 points, t = 0.25 gives pos 1.5: halfway from points_[0] to points_[1]. The min
        // keeps the index in range should a t just under 1 round up to 6.
        float pos = t * points_.size();
        size_t i = std::min(points_.size() - 1, static_cast<size_t>(pos));
        float f = pos - i;
        Vector3 prev = i == 0 ? Vector3::Zero() : points_[i - 1];
        Vector3 p = origin_ + Vector3::LerpUnclamped(prev, points_[i], f);
        if (snapping_) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        tr_->SetLocalPosition(p);
    }

private:
    Transform* tr_;
    float strength_, randomness_;
    bool snapping_, fadeOut_;
    Vector3 origin_;
    std::vector<Vector3> points_;
};

// Uses the base's clock, delay and callback and animates nothing; it too ends without its callback
// if the owner is gone.
class TimerTween : public Tween {
public:
    TimerTween(Object* o, float d) : Tween(o, d) {}

protected:
    void Begin() override {}
    void Apply(float, float) override {}
};
}  // namespace

Tween& Float(Object* target, std::function<float()> get, std::function<void(const float&)> set, float to,
             float duration) {
    return AddValue<float>(target, std::move(get), std::move(set), to, duration, &LerpF);
}
Tween& Vector(Object* target, std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 to,
              float duration) {
    return AddValue<Vector3>(target, std::move(get), std::move(set), to, duration, &LerpV);
}
Tween& ColorTo(Object* target, std::function<Color()> get, std::function<void(const Color&)> set, Color to,
               float duration) {
    return AddValue<Color>(target, std::move(get), std::move(set), to, duration, &LerpC);
}

// The lambdas hold a bare pointer; Advance and Kill test the tween's own reference to the same
// object before they run.
Tween& Move(Transform* t, Vector3 to, float duration) {
    return Vector(
        t, [t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to, duration);
}
Tween& MoveAxis(Transform* t, int axis, float to, float duration) {
    return Float(
        t, [t, axis] { return t->position()[axis]; },
        [t, axis](const float& v) {
            // Read afresh on each step, so tweens of the other axes can run at the same time
            // without undoing each other.
            Vector3 p = t->position();
            p[axis] = v;
            t->SetPosition(p);
        },
        to, duration);
}
Tween& LocalMove(Transform* t, Vector3 to, float duration) {
    return Vector(
        t, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, to, duration);
}
Tween& LocalMoveAxis(Transform* t, int axis, float to, float duration) {
    return Float(
        t, [t, axis] { return t->localPosition()[axis]; },
        [t, axis](const float& v) {
            Vector3 p = t->localPosition();
            p[axis] = v;
            t->SetLocalPosition(p);
        },
        to, duration);
}
Tween& Rotate(Transform* t, Vector3 euler, float duration, bool shortest) {
    return TweenManager::Get().Add(std::make_unique<RotateTween>(t, euler, duration, false, shortest));
}
Tween& LocalRotate(Transform* t, Vector3 euler, float duration, bool shortest) {
    return TweenManager::Get().Add(std::make_unique<RotateTween>(t, euler, duration, true, shortest));
}
Tween& Scale(Transform* t, Vector3 to, float duration) {
    return Vector(
        t, [t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, to, duration);
}
Tween& ScaleAxis(Transform* t, int axis, float to, float duration) {
    return Float(
        t, [t, axis] { return t->localScale()[axis]; },
        [t, axis](const float& v) {
            Vector3 s = t->localScale();
            s[axis] = v;
            t->SetLocalScale(s);
        },
        to, duration);
}
Tween& ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                     bool fadeOut) {
    return TweenManager::Get().Add(
        std::make_unique<ShakeTween>(t, duration, strength, vibrato, randomness, snapping, fadeOut));
}
Tween& Timer(Object* owner, float duration) {
    return TweenManager::Get().Add(std::make_unique<TimerTween>(owner, duration));
}
}  // namespace Tweens

}  // namespace bm
