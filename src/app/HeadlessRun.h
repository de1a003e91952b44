#pragma once
#include <functional>

namespace bm {

/// How the headless run goes.
struct HeadlessOptions {
    double frameTime = 1.0 / 60.0;  ///< seconds of game time a frame (--dt)
    /// Pace the frames by the wall clock, as a phone runs them: each frame lasts the real time since
    /// the one before, at least `frameTime` (the run sleeps the rest). Off: frames follow each other
    /// at once, each exactly `frameTime` long.
    bool realtime = false;
    /// Called before every frame with the frame's length in seconds; returning false ends the run.
    /// Time spent inside it (a scenario waiting for its downloads) is not counted as frame time.
    std::function<bool(float dt)> beforeFrame;
};

/// Runs the loaded game without a window until `beforeFrame` says stop or the game asks to quit.
/// Engine::Init (headless) and the first scene load come first.
void RunHeadless(const HeadlessOptions& options);

}  // namespace bm
