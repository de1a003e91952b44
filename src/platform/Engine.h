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
    static void Shutdown();
    static const EngineOptions& Options();
    /// Forgets every scene, object, deferred work and clock (between tests).
    static void ResetWorld();
};

}  // namespace bm
