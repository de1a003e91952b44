/*
 * Owns the scenes and drives each component through Created, Enabled, Started, the frame hooks,
 * Disabled and Removed. Hooks may change the world while it is being walked, so the lifecycle
 * walks first collect Ref handles and test each one again at its turn, and state flags are set
 * before a hook runs so that re-entry does not repeat it. StartComponent puts a component in live_
 * and toStart_, CallStarted makes it eligible for the frame passes, and CompactLive closes the
 * gaps that freed components leave. Destroy only queues; ProcessDestroyQueue does the removal.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/DeferredWork.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace bm {

World& World::Get() { return Installed<World>::Get("World"); }

World::World() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) { persistent_->live_ = true; }

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    if (!persistent_->roots_.empty()) out.push_back(persistent_.get());
    return out;
}

Scene& World::Persistent() { return *persistent_; }

// The persistent scene is not returned here; Clone falls back to it when this gives nullptr.
Scene* World::ActiveScene() const { return scenes_.empty() ? nullptr : scenes_.back().get(); }

Scene* World::AddScene(std::unique_ptr<Scene> scene) {
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    // The scene is listed and live before the first hook runs, so hooks can already find its
    // objects.
    raw->live_ = true;
    // Roots in file order; each subtree gets Created and Enabled depth first.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : raw->roots_) roots.emplace_back(r.get());
    // A hook of an earlier root may have freed this one, activated it or moved it to another
    // scene, so its state is read again here.
    for (auto& r : roots)
        if (GameObject* g = r.Get(); g && g->active_ && !g->activeInTree_ && g->scene_ == raw) ActivateTree(g);
    return raw;
}

void World::UnloadAllScenes() {
    // The list is emptied before any hook runs. ActiveScene then gives nullptr, and an object
    // cloned by a Disabled or Removed hook lands in the persistent scene instead of one being torn
    // down.
    auto scenes = std::move(scenes_);
    scenes_.clear();
    for (auto& s : scenes) {
        std::vector<Ref<GameObject>> roots;
        for (auto& r : s->roots_) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (r) ReleaseTree(r.Get());
        for (auto& r : s->roots_) NotifyRemoved(r.get());
        s->live_ = false;
    }
    // Freed only after every scene has run its hooks, so a hook in the second scene can still
    // reach objects of the first.
    scenes.clear();
}

void World::Clear() {
    UnloadAllScenes();
    std::vector<Ref<GameObject>> roots;
    for (auto& r : persistent_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) ReleaseTree(r.Get());
    persistent_->roots_.clear();
    // Removals still pending are dropped, since their targets have just been freed with the
    // scenes.
    destroyQueue_.clear();
    toStart_.clear();
    CompactLive();
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    while (go->parent_) go = go->parent_;  // the whole root goes
    Scene* s = go->scene_;
    if (!s || s == persistent_.get()) return;
    // Ownership passes from the old scene's roots to the persistent ones; no lifecycle hook is
    // dispatched here.
    auto owned = s->TakeRoot(go);
    if (!owned) return;
    owned->scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

void World::Destroy(Object* o) {
    if (!o || o->destroyRequested_) return;
    if (dynamic_cast<Transform*>(o)) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    o->destroyRequested_ = true;
    // Flags the whole subtree so that searches skip it at once, but queues only the top object.
    // Destroying a child after its parent therefore returns early, because the child is already
    // flagged.
    if (auto* go = dynamic_cast<GameObject*>(o))
        CollectTree(go, [](GameObject* g) {
            g->destroyRequested_ = true;
            return true;
        });
    destroyQueue_.emplace_back(o);
}

void World::ProcessDestroyQueue() {
    // Disabled and Removed hooks may queue more objects, so this repeats until nothing is left.
    // Each batch is moved out first, which keeps new entries from disturbing the vector being
    // iterated.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue) {
            Object* o = r.Get();
            // The handle is empty when an earlier removal already freed the object, for instance
            // along with its parent.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                RemoveNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                RemoveComponentNow(c);
        }
    }
}

// With B and C under A, and D under B, the result is A, B, D, C; if take refuses B it is A, C.
// take must not change the hierarchy, because children_ is iterated directly.
std::vector<Ref<GameObject>> World::CollectTree(GameObject* go, const std::function<bool(GameObject*)>& take) {
    std::vector<Ref<GameObject>> objs;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!take(g)) return;
        objs.emplace_back(g);
        for (auto& c : g->children_) walk(c.get());
    };
    walk(go);
    return objs;
}

std::vector<Ref<Component>> World::ComponentRefs(GameObject* g) {
    std::vector<Ref<Component>> comps;
    comps.reserve(g->components_.size());
    for (auto& c : g->components_) comps.emplace_back(c.get());
    return comps;
}

void World::StopRoutinesOf(const Component* c) {
    if (deferred_) deferred_->StopRoutines(c);
}

void World::NotifyRemoved(GameObject* go) {
    if (systems_.empty()) return;
    for (auto& r : CollectTree(go, [](GameObject*) { return true; }))
        if (GameObject* g = r.Get())
            for (auto* sys : systems_) sys->ObjectRemoved(g);
}

void World::ReleaseTree(GameObject* go) {
    // Disabled for everything still enabled, then Removed for everything that was created.
    auto objs = CollectTree(go, [](GameObject*) { return true; });
    for (auto& r : objs) {
        GameObject* g = r.Get();
        if (!g) continue;
        // Cleared before the hooks, so StartComponent will not send Enabled to a component of this
        // object while it is being released.
        g->activeInTree_ = false;
        for (auto& rc : ComponentRefs(g))
            if (Component* c = rc.Get(); c && c->enabledCalled_) {
                c->enabledCalled_ = false;
                Dispatch(c, "Disabled", [c] { c->Disabled(); });
            }
    }
    for (auto& r : objs) {
        GameObject* g = r.Get();
        if (!g) continue;
        for (auto& rc : ComponentRefs(g))
            if (Component* c = rc.Get(); c && c->created_) {
                c->created_ = false;
                // Routines end before Removed runs, so none is left to resume on a component that
                // has been told it is gone.
                StopRoutinesOf(c);
                Dispatch(c, "Removed", [c] { c->Removed(); });
            }
    }
}

void World::RemoveNow(GameObject* go) {
    Ref<GameObject> keep(go);
    ReleaseTree(go);
    // A hook may have freed the object, in which case go must not be touched again.
    if (!keep) return;
    // Systems are told after the hooks but while the subtree is still whole, so they can look at
    // the object they are dropping.
    NotifyRemoved(go);
    // Freed here; a detached object that nobody owns is left to its owner.
    go->Detach();
}

void World::RemoveComponentNow(Component* c) {
    // Read before any hook runs, because c may no longer exist afterwards.
    GameObject* go = c->gameObject();
    Ref<Component> keep(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Dispatch(c, "Disabled", [c] { c->Disabled(); });
    }
    if (keep && c->created_) {
        c->created_ = false;
        StopRoutinesOf(c);
        Dispatch(c, "Removed", [c] { c->Removed(); });
    }
    if (!keep || !go) return;
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // The component is moved out and its slot erased before it is destroyed at the end of
            // this block, so its destructor sees a list that no longer holds it.
            auto owned = std::move(*it);
            comps.erase(it);
            break;
        }
}

GameObject* World::Clone(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Clone: the original is null");
        return nullptr;
    }
    auto copy = original->CloneTree();
    copy->name = original->name + "(Clone)";
    GameObject* raw = copy.get();
    // Under a parent the copy goes straight there, so its Created sees where it is and a copy
    // under an inactive parent waits for the parent's activation.
    if (parent && parent->gameObject()) {
        GameObject* p = parent->gameObject();
        raw->parent_ = p;
        p->children_.push_back(std::move(copy));
        if (p->activeInTree_ && raw->active_) ActivateTree(raw);
        return raw;
    }
    Scene* active = ActiveScene() ? ActiveScene() : persistent_.get();
    active->AddRoot(std::move(copy));
    return raw;
}

GameObject* World::Clone(const GameObject* original, const Vector3& position, const Quaternion& rotation) {
    if (!original) {
        Log::Error("Clone: the original is null");
        return nullptr;
    }
    auto copy = original->CloneTree();
    copy->name = original->name + "(Clone)";
    // The pose is set before the copy joins a scene, so hooks run from then on see its final
    // place.
    copy->transform()->SetLocalPosition(position);
    copy->transform()->SetLocalRotation(rotation);
    GameObject* raw = copy.get();
    Scene* active = ActiveScene() ? ActiveScene() : persistent_.get();
    active->AddRoot(std::move(copy));
    return raw;
}

void World::ActivateTree(GameObject* go) {
    // Mark the whole subtree active first, so hooks see a consistent hierarchy.
    auto objs = CollectTree(go, [](GameObject* g) {
        // An inactive object holds back its whole subtree: with an active parent, an inactive
        // child and an active grandchild, only the parent starts.
        if (!g->active_ || g->activeInTree_) return false;
        g->activeInTree_ = true;
        return true;
    });
    for (auto& r : objs) {
        GameObject* g = r.Get();
        if (!g) continue;
        for (auto& rc : ComponentRefs(g)) {
            Component* c = rc.Get();
            // An earlier hook may have deactivated the object; its remaining components then wait
            // for the next activation.
            if (!c || !g->activeInTree_) continue;
            StartComponent(c);
        }
    }
}

void World::StartComponent(Component* c) {
    Ref<Component> keep(c);
    if (!c->created_) {
        c->created_ = true;
        // ReleaseTree clears created_ but leaves the live_ entry in place, so a component created
        // a second time must not be listed twice.
        if (c->liveIndex_ < 0) {
            c->liveIndex_ = static_cast<long>(live_.size());
            // The hook mask is cached here to spare the passes a type lookup. A component without
            // type information gets kAllHooks and is called in each pass.
            live_.push_back({c, c->Type() ? c->Type()->hooks : kAllHooks});
            toStart_.emplace_back(c);
        }
        Dispatch(c, "Created", [c] { c->Created(); });
    }
    // Created may have freed the component, disabled it, deactivated its object or already caused
    // Enabled, so everything is tested again.
    if (keep && c->enabled_ && !c->enabledCalled_ && c->gameObject()->activeInTree_) {
        c->enabledCalled_ = true;
        Dispatch(c, "Enabled", [c] { c->Enabled(); });
    }
}

void World::DeactivateTree(GameObject* go) {
    auto objs = CollectTree(go, [](GameObject* g) {
        if (!g->activeInTree_) return false;
        // The whole subtree is marked inactive before the first Disabled hook, so hooks see a
        // consistent hierarchy. Parts that were already inactive are skipped.
        g->activeInTree_ = false;
        return true;
    });
    for (auto& r : objs) {
        GameObject* g = r.Get();
        if (!g) continue;
        for (auto& rc : ComponentRefs(g)) {
            Component* c = rc.Get();
            if (!c) continue;
            StopRoutinesOf(c);  // deactivation ends the routines the object runs
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Dispatch(c, "Disabled", [c] { c->Disabled(); });
            }
        }
    }
}

void World::EnableComponent(Component* c) {
    // A component on its first enabling gets Created before Enabled, through StartComponent.
    if (!c->created_) {
        StartComponent(c);
        return;
    }
    if (!c->enabledCalled_) {
        c->enabledCalled_ = true;
        Dispatch(c, "Enabled", [c] { c->Enabled(); });
    }
}

// Unlike DeactivateTree, this leaves the component's routines running.
void World::DisableComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Dispatch(c, "Disabled", [c] { c->Disabled(); });
    }
}

void World::ForgetLive(Component* c) {
    // The slot is nulled and not erased, because a pass may be walking live_ by index and erasing
    // would shift the entries after it. Comparing with c keeps an outdated index from clearing
    // another component's slot.
    if (c->liveIndex_ >= 0 && c->liveIndex_ < static_cast<long>(live_.size()) && live_[c->liveIndex_].c == c) {
        live_[c->liveIndex_].c = nullptr;
        holes_ = true;
    }
    c->liveIndex_ = -1;
}

void World::CallFixedStep() {
    // The count is fixed up front, so components created during the pass are not visited by it.
    // Hooks can make live_ grow and reallocate, hence the indexing and the lambda's own copy of
    // the pointer.
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (const Live& l = live_[i]; (l.hooks & kFixedStepHook) && l.c && l.c->started_ && l.c->enabledCalled_)
            Dispatch(l.c, "FixedStep", [c = l.c] { c->FixedStep(); });
}

void World::CallStarted() {
    // Only components still waiting are looked at. Those created by a Started hook wait for the
    // next frame; those not enabled yet keep their place ahead of them.
    if (toStart_.empty()) return;
    auto waiting = std::move(toStart_);
    toStart_.clear();
    std::vector<Ref<Component>> later;
    for (auto& r : waiting) {
        Component* c = r.Get();
        if (!c || c->started_) continue;
        if (!c->enabledCalled_) {
            later.push_back(std::move(r));
            continue;
        }
        c->started_ = true;
        Dispatch(c, "Started", [c] { c->Started(); });
    }
    // With A and B waiting, B not enabled and A's Started creating C, later holds B and toStart_
    // holds C; the new list is B, C, which keeps creation order.
    if (!later.empty()) {
        for (auto& r : toStart_) later.push_back(std::move(r));
        toStart_ = std::move(later);
    }
}

void World::CallFrame() {
    size_t n = live_.size();
    // Flags are read at each component's turn, so one disabled or freed by an earlier Frame hook
    // is skipped within the same pass.
    for (size_t i = 0; i < n; ++i)
        if (const Live& l = live_[i]; (l.hooks & kFrameHook) && l.c && l.c->started_ && l.c->enabledCalled_)
            Dispatch(l.c, "Frame", [c = l.c] { c->Frame(); });
}

void World::CallLateFrame() {
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (const Live& l = live_[i]; (l.hooks & kLateFrameHook) && l.c && l.c->started_ && l.c->enabledCalled_)
            Dispatch(l.c, "LateFrame", [c = l.c] { c->LateFrame(); });
}

// Must not run during a pass, since it changes indices. A, null, B becomes A, B, with B's
// liveIndex_ going from 2 to 1. w never passes i, so no unread entry is overwritten.
void World::CompactLive() {
    if (!holes_) return;
    size_t w = 0;
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i].c) {
            live_[i].c->liveIndex_ = static_cast<long>(w);
            live_[w++] = live_[i];
        }
    live_.resize(w);
    holes_ = false;
}

void World::AddSystem(EngineSystem* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
// Not to be called from ObjectRemoved, because NotifyRemoved is iterating systems_ at that point.
void World::RemoveSystem(EngineSystem* s) { std::erase(systems_, s); }

GameObject* World::FindPath(std::string_view path) const {
    for (Scene* s : Scenes())
        if (auto* g = s->Find(path)) return g;
    return nullptr;
}

void World::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        // An object waiting for removal hides its whole subtree, even before the queue is
        // processed. fn must not add, remove or reparent objects, as the child lists are walked
        // directly.
        if (g->DestroyRequested()) return;
        fn(g);
        for (auto& c : g->children_) walk(c.get());
    };
    for (Scene* s : Scenes())
        for (auto& r : s->roots_) walk(r.get());
}

GameObject* World::FindByName(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* g) {
        // The walk cannot be stopped early, so the test on found is what keeps the first match.
        if (!found && g->activeInTree() && g->name == name) found = g;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* g) {
        if (!found && g->activeInTree() && g->tag == tag) found = g;
    });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject* g) {
        if (g->activeInTree() && g->tag == tag) out.push_back(g);
    });
    return out;
}

}  // namespace bm
