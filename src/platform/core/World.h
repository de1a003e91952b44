#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

class DeferredWork;

/// A part of the engine that takes part in every frame (physics, input, drawing, sound).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Step 1 of the frame: read input devices and on-screen controls.
    virtual void PollInput() {}
    /// Step 3, after the FixedStep hooks of one fixed step: advance and deliver notifications.
    virtual void PhysicsStep(float dt) {}
    /// Step 9: draw the frame (windowed only).
    virtual void Draw() {}
    /// After the end-of-frame removals and scene change.
    virtual void FrameEnded() {}
    /// A game object is about to be freed.
    virtual void ObjectRemoved(GameObject* go) {}
};

/// The running game: loaded scenes, the creation-ordered list of live components, the queue of
/// objects to destroy at the end of the frame, and the engine systems.
class World {
public:
    static World& Get();

    /// Loaded scenes in load order; the surviving-objects scene, when it has objects, comes last.
    std::vector<Scene*> Scenes() const;
    /// The scene that takes objects kept across loads.
    Scene& Persistent();
    /// The active scene (the last one loaded), or nullptr.
    Scene* ActiveScene() const;

    /// Adds a loaded scene and starts the lifecycle of its active objects (file order, depth first).
    Scene* AddScene(std::unique_ptr<Scene> scene);
    /// Removes every scene but the persistent one, running Disabled/Removed on their objects.
    void UnloadAllScenes();
    /// Removes everything (tests).
    void Clear();

    /// Keeps a root object across scene loads.
    void DontDestroyOnLoad(GameObject* go);

    /// Queues an object (with its subtree) or a component for removal at the end of the frame.
    void Destroy(Object* o);
    /// Runs the queued removals.
    void ProcessDestroyQueue();

    /// Creates a live copy of `original` under `parent` (or at the root of the active scene).
    GameObject* Clone(const GameObject* original, Transform* parent = nullptr);
    GameObject* Clone(const GameObject* original, const Vector3& position, const Quaternion& rotation);

    // Frame steps used by the frame loop.
    void CallFixedStep();
    void CallStarted();
    void CallFrame();
    void CallLateFrame();
    void CompactLive();

    /// Systems in the order they were added.
    void AddSystem(EngineSystem* s);
    void RemoveSystem(EngineSystem* s);
    const std::vector<EngineSystem*>& Systems() const { return systems_; }

    /// The deferred work (scheduled calls and routines) components use; installed by the engine,
    /// nullptr until then. The world ends an owner's routines through it on deactivation and removal.
    void SetDeferredWork(DeferredWork* work) { deferred_ = work; }
    DeferredWork* Deferred() const { return deferred_; }

    /// Object at a path, searched in every loaded scene ("Scene:Path" is not needed: first match wins).
    GameObject* FindPath(std::string_view path) const;
    /// First active object with this name (searched depth first in every loaded scene).
    GameObject* FindByName(std::string_view name) const;
    /// First active object with this tag.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// Every object of every loaded scene, depth first (inactive included).
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;
    template <class T>
    T* FindInScenes(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject* go) {
            if (found || (!includeInactive && !go->activeInTree())) return;
            found = go->Find<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindAllInScenes(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject* go) {
            if (!includeInactive && !go->activeInTree()) return;
            for (auto* t : go->FindAll<T>()) out.push_back(t);
        });
        return out;
    }

    // Lifecycle plumbing used by GameObject and Component.
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void StartComponent(Component* c);  // Created (+ Enabled) for a component added to a live active object
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void ForgetLive(Component* c);  // a component is being freed

private:
    friend class EngineContext;  // makes the one of each run
    World();
    // The subtree of `go` in pre-order, as handles; `take` may refuse an object (and so its
    // subtree) and may update its flags on the way.
    static std::vector<Ref<GameObject>> CollectTree(GameObject* go, const std::function<bool(GameObject*)>& take);
    // Handles to an object's components, so hooks may add or remove components meanwhile.
    static std::vector<Ref<Component>> ComponentRefs(GameObject* g);
    // Ends the routines a component runs (deactivation, removal).
    void StopRoutinesOf(const Component* c);
    // Tells the engine systems that a subtree is about to be freed.
    void NotifyRemoved(GameObject* go);
    struct Live {
        Component* c;
        unsigned hooks;  // HookBits of its type: passes skip components whose hook does nothing
    };
    void RemoveNow(GameObject* go);
    void RemoveComponentNow(Component* c);
    void ReleaseTree(GameObject* go);  // Disabled + Removed through the subtree

    // Declared before the scenes so that it outlives them: freeing a scene's components at exit
    // takes them out of this list.
    std::vector<Live> live_;  // creation order; null holes compacted at the end of the frame
    bool holes_ = false;
    std::vector<Ref<Component>> toStart_;  // created, not yet started, in creation order
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<EngineSystem*> systems_;
    DeferredWork* deferred_ = nullptr;
};

/// Queues an object or component for removal at the end of the frame.
inline void Destroy(Object* o) { World::Get().Destroy(o); }

}  // namespace bm
