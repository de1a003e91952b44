#include "platform/Engine.h"

#include "platform/RegisterEngineTypes.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Tween.h"

namespace bm {
namespace {
EngineOptions g_options;
}

void Engine::Init(const EngineOptions& options) {
    g_options = options;
    RegisterEngineTypes();
    if (!options.contentRoot.empty()) SceneManager::Get().SetContentRoot(options.contentRoot);
    // Engine systems install themselves here, in frame order (input first, drawing last).
}

void Engine::Shutdown() {
    ResetWorld();
}

const EngineOptions& Engine::Options() { return g_options; }

void Engine::ResetWorld() {
    World::Get().Clear();
    Scheduler::Get().Clear();
    TweenManager::Get().Clear();
    SceneManager::Get().Reset();
    FrameLoop::Get().Reset();
}

}  // namespace bm
