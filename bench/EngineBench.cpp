// Costs of the engine core per frame: the frame loop over many objects, tweens advancing, calls
// scheduled by name, and objects moved and turned (beside the same arithmetic on plain arrays). Each runs at 10, 1,000,
// 10,000 and 100,000 to show that costs grow linearly. Run it the way the figures in bench/README-engine.md were taken:
//   cmake --preset release && cmake --build build/release --target EngineBench
//   taskset -c 2 build/release/bench/EngineBench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"

namespace bm {
namespace {

// A component with the least work a game component does in a frame.
class Spinner : public Component {
public:
    static void Bind(TypeBuilder<Spinner>& t) {
        FIELD(t, speed);
        STATE(t, angle);
        CALL(t, Tick);
    }
    float speed = 90;
    float angle = 0;
    int ticks = 0;
    void Frame() override { angle += speed * Time::frameTime; }
    void Tick() { ++ticks; }
};

constexpr float kDt = 1.0f / 60.0f;

void Fresh() {
    static bool once = [] {
        EngineOptions o;
        o.headless = true;
        Engine::Init(o);
        TypeRegistry::Register<Spinner>("Spinner");
        Log::SetEcho(false);
        return true;
    }();
    (void)once;
    Engine::ResetWorld();
    Log::Clear();
}

// A live scene of `n` root objects with one Spinner each.
std::vector<Spinner*> Spinners(int n) {
    Scene* scene = World::Get().AddScene(std::make_unique<Scene>("Bench"));
    std::vector<Spinner*> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        GameObject* go = scene->AddRoot(std::make_unique<GameObject>("S" + std::to_string(i)));
        out.push_back(go->Add<Spinner>());
    }
    FrameLoop::Get().Step(kDt);  // Started
    return out;
}

// One whole frame of the loop (fixed steps, Started, Frame, deferred work, LateFrame, end of frame).
void BM_Frame(benchmark::State& state) {
    Fresh();
    Spinners(static_cast<int>(state.range(0)));
    for (auto _ : state) FrameLoop::Get().Step(kDt);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Float tweens advancing by one frame. They last far longer than the run, so every update moves all.
void BM_FloatTweens(benchmark::State& state) {
    Fresh();
    auto spinners = Spinners(static_cast<int>(state.range(0)));
    for (Spinner* s : spinners)
        Tweens::Float(
            s, [s] { return s->speed; }, [s](const float& v) { s->speed = v; }, 1000, 1e6f);
    TweenManager::Get().Update(kDt, kDt);  // pending ones join
    for (auto _ : state) TweenManager::Get().Update(kDt, kDt);
    if (TweenManager::Get().Count() != spinners.size()) state.SkipWithError("tweens ended early");
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloatTweens)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// A frame's look at calls scheduled by name that are not due yet (timers of a level waiting).
void BM_ScheduledCallsWaiting(benchmark::State& state) {
    Fresh();
    auto spinners = Spinners(static_cast<int>(state.range(0)));
    for (size_t i = 0; i < spinners.size(); ++i) spinners[i]->CallLater("Tick", 1e6f + i);
    for (auto _ : state) Scheduler::Get().RunDue();
    if (Scheduler::Get().PendingCalls() != spinners.size()) state.SkipWithError("calls ran early");
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduledCallsWaiting)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Scheduling calls by name and running them all when they fall due in the next frame.
void BM_ScheduledCallsFiring(benchmark::State& state) {
    Fresh();
    auto spinners = Spinners(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (Spinner* s : spinners) s->CallLater("Tick", 0);
        ++Time::frameCount;  // the next frame: every call is due
        Scheduler::Get().RunDue();
    }
    if (spinners.front()->ticks != static_cast<int>(state.iterations())) state.SkipWithError("calls did not run");
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduledCallsFiring)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Every object's own step and turn, as machines and animals move: a little forward along their own
// axes and a few degrees about their own up, each by an angle of its own.
Vector3 StepOf(size_t) { return {0, 0, 0.05f}; }
Vector3 TurnOf(size_t i) { return {0, 0.5f + static_cast<float>(i % 7), 0}; }

// Moving and turning objects through their transforms, once each a frame.
void BM_MoveAndTurn(benchmark::State& state) {
    Fresh();
    auto spinners = Spinners(static_cast<int>(state.range(0)));
    std::vector<Transform*> transforms;
    transforms.reserve(spinners.size());
    for (Spinner* s : spinners) transforms.push_back(s->transform());
    for (auto _ : state) {
        for (size_t i = 0; i < transforms.size(); ++i) {
            transforms[i]->Translate(StepOf(i));
            transforms[i]->Rotate(TurnOf(i));
        }
    }
    benchmark::DoNotOptimize(transforms.back()->position());
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveAndTurn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The same moves and turns on plain arrays of positions and rotations: the floor that the
// transforms are held against.
void BM_MoveAndTurnPlainArrays(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<Vector3> positions(n);
    std::vector<Quaternion> rotations(n);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            positions[i] = positions[i] + rotations[i] * StepOf(i);
            rotations[i] = rotations[i] * Quaternion::Euler(TurnOf(i));
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(positions.back());
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveAndTurnPlainArrays)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace bm

BENCHMARK_MAIN();
