/*
 * Plays a configured list of tween steps on one transform. Play works out when each step begins
 * and hands the tween manager a tween for every step at once, so the delays set there, not this
 * component, produce the order. Each tween reads its start value when it begins and writes the
 * transform as it is applied. The completion callback that brings the running count to zero clears
 * the playing state and fires the event. A generation number ties the callbacks to the run that
 * created them.
 */
#include "platform/anim/TweenAnimation.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Tween.h"

namespace bm {

namespace {

// One step on a transform. Its tween's target is the TweenAnimation, so stopping the sequence
// stops exactly its own steps; the transform is held by handle and may go first.
class StepTween : public Tween {
public:
    StepTween(Object* owner, Transform* t, const TweenStep& step)
        : Tween(owner, step.duration), transform_(t), step_(step) {}

protected:
    void Begin() override {
        Transform* t = transform_.Get();
        if (!t) return;
        switch (step_.kind) {
            case TweenKind::Move:
                fromV_ = t->position();
                break;
            case TweenKind::LocalMove:
                fromV_ = t->localPosition();
                break;
            case TweenKind::Scale:
                fromV_ = t->localScale();
                break;
            case TweenKind::Rotate:
                fromQ_ = t->rotation();
                break;
            case TweenKind::LocalRotate:
                fromQ_ = t->localRotation();
                break;
        }
        toV_ = step_.relative ? fromV_ + step_.to : step_.to;
        toQ_ = Quaternion::Euler(step_.to);
        // The shortest way: the end rotation on the same side as the start.
        if (Quaternion::Dot(fromQ_, toQ_) < 0) toQ_ = {-toQ_.x, -toQ_.y, -toQ_.z, -toQ_.w};
    }
    // Does nothing once the transform is gone; the tween still runs out, so the sequence can still
    // complete.
    void Apply(float e, float) override {
        Transform* t = transform_.Get();
        if (!t) return;
        Vector3 v = fromV_ + (toV_ - fromV_) * e;
        switch (step_.kind) {
            case TweenKind::Move:
                t->SetPosition(v);
                break;
            case TweenKind::LocalMove:
                t->SetLocalPosition(v);
                break;
            case TweenKind::Scale:
                t->SetLocalScale(v);
                break;
            case TweenKind::Rotate:
                t->SetRotation(Rotation(e, false));
                break;
            case TweenKind::LocalRotate:
                t->SetLocalRotation(Rotation(e, true));
                break;
        }
    }

private:
    Quaternion Rotation(float e, bool ownAxes) const {
        // Unclamped, so an e outside 0..1 swings past the ends instead of stopping at them.
        if (!step_.relative) return Quaternion::SlerpUnclamped(fromQ_, toQ_, e);
        // Scaling the angles keeps whole turns: for (0, 360, 0) an e of 0.5 gives 180 degrees,
        // while interpolating between start and end orientation would show no movement.
        Quaternion turn = Quaternion::Euler(step_.to * e);
        return ownAxes ? fromQ_ * turn : turn * fromQ_;
    }

    Ref<Transform> transform_;
    TweenStep step_;
    Vector3 fromV_, toV_;
    Quaternion fromQ_, toQ_;
};

}  // namespace

void TweenStep::Bind(TypeBuilder<TweenStep>& t) {
    FIELD(t, kind);
    FIELD(t, to);
    FIELD(t, duration);
    FIELD(t, delay);
    FIELD(t, ease);
    FIELD(t, relative);
}

void TweenAnimation::Bind(TypeBuilder<TweenAnimation>& t) {
    FIELD(t, target);
    FIELD(t, steps);
    FIELD(t, sequential);
    FIELD(t, playOnStart);
    FIELD(t, onComplete);
    STATE(t, isPlaying);
    CALL(t, Play);
    CALL(t, Stop);
}

float TweenAnimation::TotalDuration() const {
    float total = 0, start = 0;
    for (const TweenStep& s : steps) {
        float begins = (sequential ? start : 0) + s.delay;
        start = begins + s.duration;
        // Two 0.5 s steps with delays 0 and 0.2 give 1.2 in sequence and 0.7 side by side. Side by
        // side, an earlier step may outlast the last one, hence the maximum.
        total = std::max(total, start);
    }
    return total;
}

void TweenAnimation::Play() {
    Stop();
    Transform* t = target ? target.Get()->transform() : transform();
    if (steps.empty() || !t) return;
    isPlaying = true;
    running_ = static_cast<int>(steps.size());
    // Raised here as well, because Stop returns early when nothing is playing.
    int generation = ++generation_;
    Ref<TweenAnimation> self(this);
    float start = 0;
    for (const TweenStep& s : steps) {
        float begins = (sequential ? start : 0) + s.delay;
        start = begins + s.duration;
        Tween& tw = TweenManager::Get().Add(std::make_unique<StepTween>(this, t, s));
        tw.SetDelay(begins).SetEase(s.ease).OnComplete([self, generation] {
            TweenAnimation* a = self.Get();
            // The generation is compared before the decrement, so a callback from an earlier run
            // cannot lower the current count.
            if (!a || a->generation_ != generation || --a->running_ > 0) return;
            // Cleared before firing: a handler may call Play again, and nothing here then
            // overwrites the new run's state.
            a->isPlaying = false;
            a->onComplete.Fire();
        });
    }
}

void TweenAnimation::Stop() {
    if (!isPlaying) return;
    ++generation_;
    TweenManager::Get().KillTweensOf(this);
    isPlaying = false;
    running_ = 0;
}

void TweenAnimation::Started() {
    if (playOnStart) Play();
}

}  // namespace bm
