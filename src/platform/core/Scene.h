#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace bm {

/// A loaded scene: its root objects (owned) and its templates (detached object trees).
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    /// Index in the build order, or -1 for a scene loaded from a file outside it.
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// Root or deeper object by path, or nullptr.
    GameObject* Find(std::string_view path) const;
    /// Template by name, or nullptr.
    GameObject* Template(std::string_view name) const;

    /// Attaches a detached root; its lifecycle starts if it is active and the scene is live.
    GameObject* AddRoot(std::unique_ptr<GameObject> go);
    /// Detaches a root (no lifecycle hooks run); nullptr when `go` is not a root here.
    std::unique_ptr<GameObject> TakeRoot(GameObject* go);

    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
    std::string file;  ///< file the scene was read from

private:
    friend class World;
    friend class SceneLoader;
    friend class Transform;
    friend class SceneManager;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    bool live_ = false;  // part of the world: its objects receive hooks
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace bm
