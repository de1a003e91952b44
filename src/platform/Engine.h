#pragma once
#include <string>

namespace bm {

/// How the program runs.
struct EngineOptions {
    bool headless = true;       ///< no window, no sound output
    int width = 1280;           ///< screen size in pixels (headless: the runner's 1280x720)
    int height = 720;
    std::string contentRoot;    ///< folder with build.json, scenes, sounds, fonts
};

/// Start-up and shut-down of every engine part: type registration and the engine systems
/// (input, physics, UI, sound, drawing) in frame order.
class Engine {
public:
    static void Init(const EngineOptions& options);
    /// Ends the run in order: scenes and deferred work first, then the systems leave the frame and
    /// the physics world and sound output are freed. `Init` may start the engine again.
    static void Shutdown();
    static const EngineOptions& Options();
    /// Forgets every scene, object, deferred work and clock (between tests).
    static void ResetWorld();
};

}  // namespace bm
