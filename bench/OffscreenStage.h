// The window and engine set-up the drawing benchmarks share: the engine started for a windowed
// run (sound output silent where there is no device), a 1280x720 window without vsync, drawn
// offscreen when there is no display, and the frame the game's own loop runs.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderSystem.h"
#include "platform/time/FrameLoop.h"

namespace benchstage {

struct Stage {
    std::unique_ptr<bm::GameWindow> window;
    bool ok = false;
    explicit Stage(const std::string& contentRoot = {}) {
        bm::EngineOptions o;
        o.headless = false;
        o.contentRoot = contentRoot;
        bm::Engine::Init(o);
        bm::RegisterGameTypes();
        bm::Log::SetEcho(false);
        if (!bm::GameWindow::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        bm::WindowSettings ws;
        ws.vsync = false;
        std::string err;
        window = bm::GameWindow::Open(ws, &err);
        if (!window) {
            std::fprintf(stderr, "benchmark: %s\n", err.c_str());
            return;
        }
        ok = true;
    }

    /// A fresh engine context that draws into this window again; false (and says why) if it cannot.
    bool Fresh() const {
        bm::Engine::ResetWorld();
        std::string err;
        if (window->AttachDrawing(&err)) return true;
        std::fprintf(stderr, "benchmark: %s\n", err.c_str());
        return false;
    }

    /// One frame as the game's window loop runs it: events, the frame, present. The game never
    /// waits for the drawing to finish, so the renderer's threads draw one frame while the next
    /// is being prepared; BENCH_FINISH=1 waits at the end of every frame instead (the time of a
    /// whole frame on its own rather than the rate frames come at).
    void Frame(float dt = 1.0f / 60.0f) const {
        static const bool finish = std::getenv("BENCH_FINISH") && *std::getenv("BENCH_FINISH") == '1';
        window->PumpEvents();
        bm::FrameLoop::Get().Step(dt);
        window->Present();
        if (finish) bm::RenderSystem::Get().Finish();
    }
};

/// Deactivates the objects whose paths BENCH_OFF lists (comma-separated), to see what they cost.
inline void SwitchOff() {
    const char* off = std::getenv("BENCH_OFF");
    if (!off) return;
    const std::string list = off;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        if (bm::GameObject* go = bm::World::Get().FindPath(list.substr(at, comma - at))) go->SetActive(false);
        at = comma + 1;
    }
}

/// Times a frame benchmark by real time in milliseconds for at least three seconds, or for
/// exactly BENCH_FRAMES frames (for counting instructions with callgrind, where timings are too
/// noisy).
inline benchmark::internal::Benchmark* TimedFrames(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (const char* n = std::getenv("BENCH_FRAMES"))
        b->Iterations(std::max(1, std::atoi(n)));
    else
        b->MinTime(3.0);
    return b;
}

/// Frames per second over the timed loop and the draw calls of the last frame.
inline void Report(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = bm::RenderSystem::Get().LastStats().drawCalls;
    state.counters["instances"] = bm::RenderSystem::Get().LastStats().instances;
}

}  // namespace benchstage
