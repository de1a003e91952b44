#pragma once
#include <string>

#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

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

private:
    class Builder;
};

}  // namespace bm
