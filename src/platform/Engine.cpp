#include "platform/Engine.h"

#include "platform/EngineContext.h"
#include "platform/RegisterEngineTypes.h"
#include "platform/anim/ModelImport.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Mesh.h"
#include "platform/time/Time.h"
#include "platform/ui/Screen.h"

namespace bm {
namespace {
EngineOptions g_options;
// Never freed at exit when a run ends without Shutdown (most tests): the parts stay reachable
// and nothing of them runs during the program's own teardown.
EngineContext* g_context = nullptr;
}  // namespace

void Engine::Init(const EngineOptions& options) {
    // The old context ends before the new one starts: a test begins from nothing.
    Shutdown();
    g_options = options;
    RegisterEngineTypes();
    // The log sits below the clocks, so it is told where its lines' time and frame come from.
    Log::SetClock([] { return LogStamp{Time::unscaledTime, Time::frameCount}; });
    // Scenes place models through the importer, which sits above the scene reader.
    SceneLoader::SetModelExpander(&ModelImport::ExpandSceneObject);
    Mesh::SetFileLoader(
        [](const std::string& file, std::string* error) { return ModelImport::Load(file, error) != nullptr; });
    Screen::SetSize(options.width, options.height);
    g_context = new EngineContext(options);
}

void Engine::Shutdown() {
    delete g_context;
    g_context = nullptr;
}

const EngineOptions& Engine::Options() { return g_options; }

void Engine::ResetWorld() {
    EngineOptions options = g_options;
    Init(options);
}

}  // namespace bm
