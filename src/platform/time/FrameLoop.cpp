#include "platform/time/FrameLoop.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/core/Installed.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"

namespace bm {

FrameLoop& FrameLoop::Get() { return Installed<FrameLoop>::Get("FrameLoop"); }

void FrameLoop::Reset() {
    accumulator_ = 0;
    quit_ = false;
    Time::Reset();
}

// Hooks, calls and routines catch an empty reference where they call into the game; the engine's
// own steps are guarded as well, so that none crosses the frame loop.
void FrameLoop::Step(float unscaledDt) {
    World& world = World::Get();
    ++Time::frameCount;

    // 1. Input.
    for (auto* s : world.Systems()) Dispatch("reading input", [s] { s->PollInput(); });

    // 2. Clocks.
    float udt = std::clamp(unscaledDt, 0.0f, Time::maxFrameTime);
    Time::unscaledFrameTime = udt;
    Time::frameTime = udt * Time::timeScale;
    Time::unscaledTime += udt;
    Time::time += Time::frameTime;

    // 3. Fixed steps while the scaled time allows; none while paused.
    accumulator_ += Time::frameTime;
    const double step = Time::fixedStepTime;
    while (Time::timeScale > 0 && accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        float frameDelta = Time::frameTime;
        Time::inFixedStep = true;
        Time::frameTime = Time::fixedStepTime;
        Time::fixedTime += step;
        world.CallFixedStep();
        for (auto* s : world.Systems()) Dispatch("the physics step", [s] { s->PhysicsStep(Time::fixedStepTime); });
        Time::inFixedStep = false;
        Time::frameTime = frameDelta;
    }
    if (Time::timeScale <= 0) accumulator_ = 0;

    // 4.-5. Started, then Frame.
    world.CallStarted();
    world.CallFrame();

    // 6. Scheduled calls, then routines.
    Scheduler::Get().RunDue();

    // 7. Tweens.
    TweenManager::Get().Update(Time::frameTime, Time::unscaledFrameTime);

    // 8. LateFrame; 9. drawing.
    world.CallLateFrame();
    for (auto* s : world.Systems()) Dispatch("drawing", [s] { s->Draw(); });

    // 10. End of frame: removals, then a requested scene change.
    world.ProcessDestroyQueue();
    Dispatch("the scene change", [] { SceneManager::Get().EndOfFrame(); });
    world.CompactLive();
    for (auto* s : world.Systems()) Dispatch("the end of the frame", [s] { s->FrameEnded(); });
}

}  // namespace bm
