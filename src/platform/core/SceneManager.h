#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace bm {

/// A scene loading in the background. Its progress stops at 0.9 until activation is allowed.
struct SceneLoad {
    float progress = 0;             ///< 0..1; 0.9 means loaded and waiting for activation
    bool finished = false;          ///< the scene has replaced the old ones
    bool activationAllowed = true;  ///< set false to hold the loaded scene back
    bool failed = false;            ///< the scene could not be read (the error is in the log)
    std::string sceneName;
};

/// Result of reading a scene file.
struct SceneLoadResult {
    std::unique_ptr<Scene> scene;
    std::string error;  ///< names the file, the object path and the key
    explicit operator bool() const { return scene != nullptr; }
};

/// Loads scenes by name from the build order (content/build.json) or by file.
class SceneManager {
public:
    static SceneManager& Get();

    /// Folder holding build.json and the scenes (defaults to the game's content folder).
    void SetContentRoot(std::string dir);
    const std::string& ContentRoot() const { return contentRoot_; }
    /// Reads the build order; false with a log line when it is missing or damaged.
    bool LoadBuildOrder();
    const std::vector<std::string>& BuildOrder() const { return buildOrder_; }
    int BuildIndexOf(std::string_view name) const;
    /// File of a scene in the build order.
    std::string FileOf(std::string_view name) const;

    /// Replaces the loaded scenes by the named one at the end of this frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    /// Starts loading the named scene in the background.
    std::shared_ptr<SceneLoad> LoadInBackground(std::string_view name);
    /// Loads a scene file now, replacing the loaded scenes (runner and tests); false on error.
    bool LoadSceneFileNow(const std::string& file, std::string* error = nullptr);
    /// Loads a scene of the build order now (start-up).
    bool LoadSceneNow(std::string_view name, std::string* error = nullptr);

    /// The active scene, or nullptr.
    Scene* ActiveScene() const;
    /// Build index of the active scene (-1 for a scene outside the build order).
    int CurrentIndex() const;

    /// Frame step 10: carries out a requested change and advances background loads.
    void EndOfFrame();
    /// Reads a scene file into a detached scene (no hooks run).
    static SceneLoadResult ReadSceneFile(const std::string& file, int buildIndex = -1);
    /// Forgets pending loads (tests).
    void Reset();

private:
    void Activate(std::unique_ptr<Scene> scene);
    std::string contentRoot_;
    std::vector<std::string> buildOrder_;
    std::string pending_;
    bool hasPending_ = false;
    struct Background {
        std::shared_ptr<SceneLoad> op;
        std::unique_ptr<Scene> scene;
        bool read = false;
    };
    std::vector<Background> background_;
};

}  // namespace bm
