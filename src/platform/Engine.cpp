#include "platform/Engine.h"

#include <vector>

#include "platform/RegisterEngineTypes.h"
#include "platform/anim/ModelImport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdService.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Screen.h"

namespace bm {
namespace {
EngineOptions g_options;
}

void Engine::Init(const EngineOptions& options) {
    g_options = options;
    RegisterEngineTypes();
    // The log sits below the clocks, so it is told where its lines' time and frame come from.
    Log::SetClock([] { return LogStamp{Time::unscaledTime, Time::frameCount}; });
    if (!options.contentRoot.empty()) SceneManager::Get().SetContentRoot(options.contentRoot);
    // Scenes place models through the importer, which sits above the scene reader.
    SceneLoader::SetModelExpander(&ModelImport::ExpandSceneObject);
    Mesh::SetFileLoader(
        [](const std::string& file, std::string* error) { return ModelImport::Load(file, error) != nullptr; });
    // Engine systems install themselves here, in frame order (input first, drawing last).
    Screen::SetSize(options.width, options.height);
    World::Get().SetDeferredWork(&Scheduler::Get());
    World::Get().AddSystem(&InputSystem::Get());
    GameWindow::SetEventSink(&InputSystem::Get());
    World::Get().AddSystem(&AudioSystem::Get());
    if (!options.headless) AudioSystem::Get().OpenOutput();
    PhysicsWorld::Install();
    // The ad SDKs answer at the start of a frame, before the game code that asked hears of it.
    World::Get().AddSystem(&AdService::System());
    AdService::SetWindowed(!options.headless);
    // Drawing runs only with a window; it waits until the window attaches a GL context.
    if (!options.headless) World::Get().AddSystem(&RenderSystem::Get());
}

void Engine::Shutdown() {
    ResetWorld();
    // The scenes are gone, so nothing is registered with the systems any more: they leave the
    // frame, and what they hold is freed here rather than left to the end of the process.
    std::vector<EngineSystem*> systems = World::Get().Systems();
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) World::Get().RemoveSystem(*it);
    PhysicsWorld::Shutdown();
    AudioSystem::Get().CloseOutput();
    GameWindow::SetEventSink(nullptr);
    World::Get().SetDeferredWork(nullptr);
}

const EngineOptions& Engine::Options() { return g_options; }

void Engine::ResetWorld() {
    World::Get().Clear();
    Scheduler::Get().Clear();
    TweenManager::Get().Clear();
    SceneManager::Get().Reset();
    FrameLoop::Get().Reset();
    Input::Reset();
    AudioSystem::Get().Reset();
    AdService::Reset();
}

}  // namespace bm
