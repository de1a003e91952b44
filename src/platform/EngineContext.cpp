#include "platform/EngineContext.h"

#include <vector>

#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ContextPart.h"
#include "platform/core/LiveList.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Canvas.h"

namespace bm {
namespace {
// The clocks are plain statics (read everywhere as `Time::time`); a new context starts them
// from zero before any of its parts can read them.
bool ResetClocks() {
    Time::Reset();
    return true;
}
}  // namespace

EngineContext::EngineContext(const EngineOptions& options)
    : serviceLog_((ResetClocks(), ServiceLog::MakeState())),
      clips_(ClipLibrary::MakeState()),
      cameras_(new LiveList<Camera>()),
      lights_(new LiveList<Light>()),
      meshRenderers_(new LiveList<MeshRenderer>()),
      particles_(new LiveList<Particles>()),
      atmospheres_(new LiveList<Atmosphere>()),
      canvases_(new LiveList<Canvas>()),
      render_(new RenderSystem()),
      physics_(new PhysicsWorld()),
      audio_(new AudioSystem()),
      inputState_(Input::MakeState()),
      input_(new InputSystem()),
      ads_(AdService::MakeState()),
      analytics_(AnalyticsService::MakeState()),
      frameLoop_(new FrameLoop()),
      tweens_(new TweenManager()),
      scheduler_(new Scheduler()),
      scenes_(new SceneManager()),
      world_(new World()) {
    if (!options.contentRoot.empty()) scenes_->SetContentRoot(options.contentRoot);
    // The systems join the frame in frame order (input first, drawing last).
    world_->SetDeferredWork(&*scheduler_);
    world_->AddSystem(&*input_);
    GameWindow::SetEventSink(&*input_);
    world_->AddSystem(&*audio_);
    if (!options.headless) audio_->OpenOutput();
    PhysicsWorld::Install();
    // The ad SDKs answer at the start of a frame, before the game code that asked hears of it.
    world_->AddSystem(&AdService::System());
    AdService::SetWindowed(!options.headless);
    // Drawing runs only with a window; it waits until the window attaches a GL context.
    if (!options.headless) world_->AddSystem(&*render_);
}

EngineContext::~EngineContext() {
    // Scenes, objects and deferred work go first, while every system they may touch is here.
    world_->Clear();
    scheduler_->Clear();
    tweens_->Clear();
    scenes_->Reset();
    AnalyticsService::Shutdown();
    // Nothing of the scenes is registered with the systems any more: they leave the frame, and
    // what they hold is let go before the parts are freed.
    std::vector<EngineSystem*> systems = world_->Systems();
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) world_->RemoveSystem(*it);
    PhysicsWorld::Shutdown();
    audio_->Reset();
    audio_->CloseOutput();
    GameWindow::SetEventSink(nullptr);
    world_->SetDeferredWork(nullptr);
}

}  // namespace bm
