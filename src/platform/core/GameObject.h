#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bm {

class Scene;
struct TypeInfo;

/// A scene object: name, tag, active flag, a transform, ordered components and children.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    /// Own active flag.
    bool active() const { return active_; }
    /// Active and every parent active, and part of a loaded scene.
    bool activeInTree() const { return activeInTree_; }
    /// Sets the own active flag; lifecycle hooks run for the subtree whose activity changes.
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// Child by index, or nullptr.
    GameObject* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    /// Scene the object's root belongs to, or nullptr for a detached object or template.
    Scene* scene() const;
    /// Path of names from the scene root ("Canvas/HUD/Percent").
    std::string Path() const;
    /// Child (or deeper descendant with "A/B") by name, or nullptr.
    GameObject* FindChild(std::string_view path) const;
    bool HasTag(std::string_view t) const { return tag == t; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Adds a component of type T (registered type); lifecycle runs at once if the object is active.
    template <class T>
    T* Add() {
        return static_cast<T*>(AddOfType(TypeOf<T>()));
    }
    /// Adds a component by registered type; nullptr (and a log line) for an unknown or abstract type.
    Component* AddOfType(const TypeInfo* type);
    Component* AddByTypeName(std::string_view typeName);

    template <class T>
    T* Find() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->DestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->DestroyRequested()) out.push_back(t);
        return out;
    }
    /// First component of T on this object or its descendants (depth first); inactive ones only when asked.
    template <class T>
    T* FindInTree(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree()) return nullptr;
        if (auto* t = Find<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->FindInTree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindAllInTree(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInTree()) return;
        for (auto* t : FindAll<T>()) out.push_back(t);
        for (auto& ch : children_) ch->FindAllInTree<T>(out, includeInactive);
    }
    /// Component whose registered type name is `typeName` (or derives from it), or nullptr.
    Component* FindByTypeName(std::string_view typeName) const;

    /// Detached copy of the whole tree; references inside the tree point at the copies.
    std::unique_ptr<GameObject> CloneTree() const;

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class SceneLoader;
    template <class T>
    static const TypeInfo* TypeOf() {
        return TypeOf(typeid(T));
    }
    // The registered type of a C++ class (TypeRegistry::Find), kept out of line so this header
    // needs no registry.
    static const TypeInfo* TypeOf(std::type_index cpp);
    // Takes this object out of its parent's children or its scene's roots (no hooks run);
    // nullptr when nothing owns it.
    std::unique_ptr<GameObject> Detach();

    bool active_ = true;
    bool activeInTree_ = false;  // kept by the world as activity changes
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots attached to a scene
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace bm
