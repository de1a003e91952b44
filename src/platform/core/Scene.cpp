/*
 * Looks up objects by path and templates by name, and moves ownership of root objects into and out
 * of a scene.
 */
#include "platform/core/Scene.h"

#include "platform/core/World.h"

namespace bm {

Scene::~Scene() = default;

GameObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->DestroyRequested() || r->name != head) continue;
        if (slash == std::string_view::npos) return r.get();
        // Roots may share a name, so a miss below one goes on to the next: "A/B" looks for child
        // "B" under one root "A", then another.
        if (auto* found = r->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::Template(std::string_view name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->parent_ = nullptr;
    raw->scene_ = this;
    roots_.push_back(std::move(go));
    // Activation comes after the root is stored and linked, so whatever it starts can already find
    // the object in the scene.
    if (live_ && raw->active_ && !raw->activeInTree_) World::Get().ActivateTree(raw);
    return raw;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == go) {
            auto out = std::move(*it);
            roots_.erase(it);
            out->scene_ = nullptr;
            return out;
        }
    return nullptr;
}

}  // namespace bm
