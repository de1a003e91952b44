#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/math/Ease.h"

namespace bm {

/// What one step of a TweenAnimation animates.
enum class TweenKind { Move, LocalMove, Rotate, LocalRotate, Scale };
BM_ENUM_NAMES(TweenKind, "Move", "LocalMove", "Rotate", "LocalRotate", "Scale");
BM_ENUM_NAMES(Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InSine",
              "OutSine", "InOutSine", "InBounce", "OutBounce", "InOutBounce", "InElastic", "OutElastic", "InOutElastic",
              "InBack", "OutBack", "InOutBack");

/// One tween of a TweenAnimation.
struct TweenStep {
    static void Bind(TypeBuilder<TweenStep>& t);
    TweenKind kind = TweenKind::LocalMove;
    Vector3 to;             ///< end position, Euler angles (degrees) or scale
    float duration = 0.5f;  ///< seconds
    float delay = 0;        ///< seconds before the step moves (see TweenAnimation::sequential)
    Ease ease = Ease::OutQuad;
    bool relative = false;  ///< `to` is added to the value the step starts from (rotations: turned by it)
};

/// A tween sequence configured in the scene (an object's "offer" wobble, a door swinging open),
/// played on request on game time. Start values are read when each step starts moving, so
/// relative steps build on the steps before them. A relative Rotate turns about the world axes,
/// a relative LocalRotate about the object's own axes; absolute rotations go the shortest way.
class TweenAnimation : public Component {
public:
    static void Bind(TypeBuilder<TweenAnimation>& t);

    Ref<GameObject> target;  ///< object animated; empty: this object
    std::vector<TweenStep> steps;
    bool sequential = true;    ///< each step's delay counts from the end of the step before; false: from Play
    bool playOnStart = false;  ///< play when the scene starts
    EventList onComplete;      ///< called when the last step has ended

    /// Plays the sequence from its start (a sequence still playing is stopped where it is first).
    void Play();
    /// Stops where the steps are now.
    void Stop();
    bool IsPlaying() const { return isPlaying; }
    /// Seconds from Play to the end of the last step.
    float TotalDuration() const;

    void Started() override;

private:
    bool isPlaying = false;
    int running_ = 0;     // steps not yet ended
    int generation_ = 0;  // tells a stopped sequence's steps from the current one's
};

}  // namespace bm
