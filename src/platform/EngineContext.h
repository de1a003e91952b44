#pragma once
#include <memory>

#include "platform/Engine.h"
#include "platform/core/Installed.h"

namespace bm {

class AudioSystem;
class Atmosphere;
class Camera;
class Canvas;
class ContextPart;
class FrameLoop;
class InputSystem;
class Light;
class MeshRenderer;
class Particles;
class PhysicsWorld;
class RenderSystem;
class Scheduler;
class SceneManager;
class TweenManager;
class World;
template <class T>
class LiveList;

/// Everything one run of the engine holds: the world with its scenes, every engine system, the
/// live lists and the layers' private state. `Engine::Init` makes one and `Engine::Shutdown` ends
/// it; while it lives, each part is what its layer's accessor (`World::Get()`, `Camera::Live()`, ...)
/// returns. Making it also resets the clocks of `Time`.
class EngineContext {
public:
    explicit EngineContext(const EngineOptions& options);
    /// Ends the run in order: scenes, objects and deferred work first, then the systems leave the
    /// frame, then the parts are freed in the reverse of the order they are declared in.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

private:
    // One part of the context: owned here and installed as the current T for its whole life; the
    // slot is cleared only once the part is gone, so teardown inside it still finds it.
    template <class T>
    class Part {
    public:
        explicit Part(T* t) : t_(t) { Installed<T>::Set(t); }
        ~Part() {
            t_.reset();
            Installed<T>::Set(nullptr);
        }
        T* operator->() const { return t_.get(); }
        T& operator*() const { return *t_; }

    private:
        std::unique_ptr<T> t_;
    };

    // Declared from the bottom up: what is declared later may use what is declared earlier, and
    // is freed first (the world and its scenes before any system they registered with).
    std::unique_ptr<ContextPart> serviceLog_;
    std::unique_ptr<ContextPart> clips_;
    Part<LiveList<Camera>> cameras_;
    Part<LiveList<Light>> lights_;
    Part<LiveList<MeshRenderer>> meshRenderers_;
    Part<LiveList<Particles>> particles_;
    Part<LiveList<Atmosphere>> atmospheres_;
    Part<LiveList<Canvas>> canvases_;
    Part<RenderSystem> render_;
    Part<PhysicsWorld> physics_;
    Part<AudioSystem> audio_;
    std::unique_ptr<ContextPart> inputState_;
    Part<InputSystem> input_;
    std::unique_ptr<ContextPart> ads_;
    std::unique_ptr<ContextPart> analytics_;
    Part<FrameLoop> frameLoop_;
    Part<TweenManager> tweens_;
    Part<Scheduler> scheduler_;
    Part<SceneManager> scenes_;
    Part<World> world_;
};

}  // namespace bm
