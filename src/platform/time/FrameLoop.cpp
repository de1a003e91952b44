/*
 * Moves the shared clocks in Time on by one frame and drives the world, its systems, the scheduler
 * and the tweens from them. The clocks are set after input is polled, so the stages that follow
 * work from the same deltaTime, which the fixed-step loop replaces for its own duration. Scaled
 * time too short for a whole fixed step stays in accumulator_ for the next frame.
 */
#include "platform/time/FrameLoop.h"

#include <algorithm>

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"

namespace bm {

FrameLoop& FrameLoop::Get() {
    static FrameLoop f;
    return f;
}

void FrameLoop::Reset() {
    accumulator_ = 0;
    quit_ = false;
    Time::Reset();
}

void FrameLoop::Step(float unscaledDt) {
    World& world = World::Get();
    // Counted before any stage runs, so calls and waits made during this frame carry its number
    // and the scheduler holds them until a later one.
    ++Time::frameCount;

    // 1. Input.
    for (auto* s : world.Systems()) s->PollInput();

    // 2. Clocks.
    float udt = std::clamp(unscaledDt, 0.0f, Time::maximumDeltaTime);
    Time::unscaledDeltaTime = udt;
    Time::deltaTime = udt * Time::timeScale;
    Time::unscaledTime += udt;
    Time::time += Time::deltaTime;

    // 3. Fixed steps while the scaled time allows; none while paused.
    accumulator_ += Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    // From an empty accumulator, a 0.05 s frame with 0.02 s steps runs two steps and carries over
    // 0.01 s.
    while (Time::timeScale > 0 && accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        float frameDelta = Time::deltaTime;
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += step;
        world.CallFixedStep();
        for (auto* s : world.Systems()) s->PhysicsStep(Time::fixedDeltaTime);
        Time::inFixedStep = false;
        Time::deltaTime = frameDelta;
    }
    if (Time::timeScale <= 0) accumulator_ = 0;

    // 4.-5. Started, then Frame.
    world.CallStarted();
    world.CallFrame();

    // 6. Scheduled calls, then routines.
    Scheduler::Get().RunDue();

    // 7. Tweens.
    TweenManager::Get().Update(Time::deltaTime, Time::unscaledDeltaTime);

    // 8. LateFrame; 9. drawing.
    world.CallLateFrame();
    for (auto* s : world.Systems()) s->Draw();

    // 10. End of frame: removals, then a requested scene change.
    world.ProcessDestroyQueue();
    SceneManager::Get().EndOfFrame();
    world.CompactLive();
    for (auto* s : world.Systems()) s->FrameEnded();
}

}  // namespace bm
