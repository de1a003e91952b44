#pragma once
#include <string>

namespace bm {

/// How the program runs.
struct EngineOptions {
    bool headless = true;  ///< no window, no sound output
    int width = 1280;      ///< screen size in pixels (headless: the runner's 1280x720)
    int height = 720;
    std::string contentRoot;  ///< folder with build.json, scenes, sounds, fonts
};

/// Start-up and shut-down of every engine part: type registration and one engine context
/// (src/platform/EngineContext.h) that owns the world, every system and live list, in frame order.
///
/// The accessors of the parts (`World::Get()`, `Scheduler::Get()`, `Camera::Live()`,
/// `ServiceLog::All()`, ...) return what the current context made. Used with no context -- before
/// the first `Init` or after `Shutdown` -- they end the program with one line naming the part:
/// that is a programmer error, and no part is ever made behind the caller's back. Only the paths
/// of teardown (a component taking itself off a list, a sound source stopping) do nothing then.
class Engine {
public:
    /// Makes a fresh context: the one running is ended first, so every scene, object, system
    /// state, live list and clock starts from nothing (how every test begins).
    static void Init(const EngineOptions& options);
    /// Ends the context in order: scenes and deferred work first, then the systems leave the
    /// frame and the physics world and sound output are freed. `Init` may start the engine again.
    static void Shutdown();
    static const EngineOptions& Options();
    /// A fresh context with the options of the last `Init` (between the runs of one test).
    static void ResetWorld();
};

}  // namespace bm
