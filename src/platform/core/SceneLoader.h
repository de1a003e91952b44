#pragma once
#include <string>

#include "platform/core/ReflectFwd.h"
#include "platform/core/SceneManager.h"

namespace bm {

/// Builds a detached scene from scene JSON: objects and components first, then every field,
/// so references may point forward. Any error leaves nothing behind.
class SceneLoader {
public:
    /// Deepest nesting of objects a scene may have (a root is at depth 1); deeper scenes are refused.
    static constexpr int kMaxDepth = 64;

    static SceneLoadResult Read(const Json& doc, const std::string& file, int buildIndex);
    /// Builds one object tree from JSON (used for templates and scenes).
    static std::unique_ptr<GameObject> ReadObjectTree(const Json& obj, const std::string& file, std::string& error);

    /// Turns an object entry with a "model" key into the entry to read in its place (the model's
    /// nodes as its children); false with `error` saying what is wrong with the model.
    using ExpandModel = bool (*)(const Json& obj, Json& out, std::string& error);
    /// Installs the model reader (the engine does at start-up); scenes naming a model fail without one.
    static void SetModelExpander(ExpandModel expander);

private:
    class Builder;
    static ExpandModel& ModelExpander();
};

}  // namespace bm
