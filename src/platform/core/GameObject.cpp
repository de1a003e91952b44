/*
 * Builds the object tree: ownership of components and children, searches by path and type, and
 * copying. Each object owns both through unique_ptr, with plain back pointers to the parent and,
 * on roots, the scene. Changes that affect activity go to the world, which runs the hooks. Copies
 * are made detached in two passes, objects first and field values second.
 */
#include "platform/core/GameObject.h"

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bm {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    // The transform is wired by hand instead of through AddOfType, so it exists from the start and
    // sits first in components_.
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->type_ = TypeRegistry::Find<Transform>();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

const TypeInfo* GameObject::TypeOf(std::type_index cpp) { return TypeRegistry::Find(cpp); }

GameObject::~GameObject() {
    // Children go first, then components, each clearing its own handles.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // A child asks its parent, a root its scene. Below an inactive parent only the own flag
    // changes, since the activity of the subtree stays the same.
    bool parentActive = parent_ ? parent_->activeInTree_ : (scene_ && scene_->live_);
    if (!parentActive) return;
    if (active)
        World::Get().ActivateTree(this);
    else
        World::Get().DeactivateTree(this);
}

std::unique_ptr<GameObject> GameObject::Detach() {
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                // Moved out before the erase, which would otherwise destroy this object. parent_
                // is left unchanged.
                auto owned = std::move(*it);
                sib.erase(it);
                return owned;
            }
        return nullptr;
    }
    return scene_ ? scene_->TakeRoot(this) : nullptr;
}

Scene* GameObject::scene() const {
    // Only roots carry scene_, so the climb has to reach the top first.
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
    return p;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    // For "HUD/Percent" slash is 3 and head is "HUD"; without a slash, substr takes the whole
    // text.
    std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->DestroyRequested() || c->name != head) continue;
        if (slash == std::string_view::npos) return c.get();
        // A failed search below one child goes on with the next, so of two children with the same
        // name the second can still match.
        if (auto* found = c->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Component* GameObject::AddOfType(const TypeInfo* type) {
    if (!type || !type->create) {
        Log::Error("cannot add a component of type " + (type ? "\"" + type->name + "\"" : std::string("(unknown)")) +
                   " to \"" + Path() + "\"");
        return nullptr;
    }
    auto c = type->create();
    Component* raw = c.get();
    raw->owner_ = this;
    raw->type_ = type;
    components_.push_back(std::move(c));
    // The component is stored first, so hooks that run here can already find it on the object. On
    // an inactive object nothing starts yet.
    if (activeInTree_) World::Get().StartComponent(raw);
    return raw;
}

Component* GameObject::AddByTypeName(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) {
        Log::Error("unknown component type \"" + std::string(typeName) + "\"");
        return nullptr;
    }
    return AddOfType(t);
}

Component* GameObject::FindByTypeName(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    for (auto& c : components_) {
        if (c->DestroyRequested()) continue;
        // An unregistered name has no type to compare by inheritance, so the plain names are
        // compared.
        if (t ? (c->Type() && c->Type()->IsA(t)) : c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

namespace {
std::unique_ptr<GameObject> CloneShallow(const GameObject& src, std::unordered_map<const Object*, Object*>& map,
                                         std::vector<std::pair<Component*, const Component*>>& pairs) {
    auto dst = std::make_unique<GameObject>(src.name);
    dst->tag = src.tag;
    map[&src] = dst.get();
    Transform* dt = dst->transform();
    const Transform* st = src.transform();
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    map[st] = dt;
    return dst;
}
}  // namespace

std::unique_ptr<GameObject> GameObject::CloneTree() const {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    // Build the copied tree detached from any scene, so no hook runs until it is attached.
    std::function<std::unique_ptr<GameObject>(const GameObject&)> copy = [&](const GameObject& src) {
        auto dst = CloneShallow(src, map, pairs);
        dst->active_ = src.active_;
        for (auto& c : src.components_) {
            // The transform is skipped because the constructor already made one and CloneShallow
            // filled it in.
            if (c.get() == src.transform_ || c->DestroyRequested() || !c->Type() || !c->Type()->create) continue;
            auto nc = c->Type()->create();
            nc->owner_ = dst.get();
            nc->type_ = c->Type();
            nc->enabled_ = c->enabled_;
            map[c.get()] = nc.get();
            pairs.emplace_back(nc.get(), c.get());
            dst->components_.push_back(std::move(nc));
        }
        for (auto& ch : src.children_) {
            if (ch->DestroyRequested()) continue;
            auto nch = copy(*ch);
            nch->parent_ = dst.get();
            dst->children_.push_back(std::move(nch));
        }
        return dst;
    };
    auto root = copy(*this);
    CopyContext cc;
    cc.remap = [&](Object* o) -> Object* {
        auto it = map.find(o);
        // Objects outside the tree are not in the map and stay shared between source and copy;
        // null comes back as null.
        return it == map.end() ? o : it->second;
    };
    // Runs after the whole tree exists, because a field may refer to an object copied later, such
    // as a component on a following sibling.
    for (auto& [dst, src] : pairs)
        for (auto& f : src->Type()->fields)
            if (!f.readOnly) f.copy(static_cast<Component*>(dst), static_cast<const Component*>(src), cc);
    return root;
}

}  // namespace bm
