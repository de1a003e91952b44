/*
 * Loads scenes by name, build index or file and swaps them into the world. Ordinary requests are
 * only noted and carried out by EndOfFrame, so the running scene is not torn down in the middle of
 * a frame. Background loads are also read there, synchronously, and wait in a list until their
 * caller allows activation. The immediate loads read the new scene completely before the old one
 * is unloaded, so a failed read leaves the world as it was.
 */
#include "platform/core/SceneManager.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TextFile.h"
#include "platform/core/World.h"

namespace bm {

SceneManager& SceneManager::Get() { return Installed<SceneManager>::Get("SceneManager"); }

void SceneManager::SetContentRoot(std::string dir) { contentRoot_ = std::move(dir); }

bool SceneManager::LoadBuildOrder() {
    Json doc;
    std::string error;
    std::string file = contentRoot_ + "/build.json";
    if (!ReadJsonFile(file, doc, error)) {
        Log::Error(error);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Log::Error(file + ": scenes: expected an array of scene names");
        return false;
    }
    // Reached only when the file holds an array, so an unreadable file leaves the previous order
    // in place.
    buildOrder_.clear();
    for (auto& s : doc["scenes"]) {
        if (!s.is_string()) {
            Log::Error(file + ": scenes: expected scene names");
            return false;
        }
        buildOrder_.push_back(s.get<std::string>());
    }
    return true;
}

// Gives the first match, so a name listed twice has its lower index; -1 means it is not listed.
int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return static_cast<int>(i);
    return -1;
}

// With content root "data", the name "Arena" gives "data/scenes/Arena.scene.json".
std::string SceneManager::FileOf(std::string_view name) const {
    return contentRoot_ + "/scenes/" + std::string(name) + ".scene.json";
}

SceneLoadResult SceneManager::ReadSceneFile(const std::string& file, int buildIndex) {
    Json doc;
    SceneLoadResult r;
    if (!ReadJsonFile(file, doc, r.error)) return r;
    return SceneLoader::Read(doc, file, buildIndex);
}

// Keeps one request: a second call before the end of the frame replaces the first. The name is not
// checked until the load runs.
void SceneManager::LoadScene(std::string_view name) {
    pending_ = std::string(name);
    hasPending_ = true;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        Log::Error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(buildOrder_[buildIndex]);
}

// The caller and the list share the returned operation, through which progress, failure and
// permission to activate pass. An unknown name shows up as failed at the end of a frame, not here.
std::shared_ptr<SceneLoad> SceneManager::LoadInBackground(std::string_view name) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = std::string(name);
    background_.push_back(Background{op, nullptr, false});
    return op;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    World::Get().UnloadAllScenes();
    // The name is copied because the scene is moved away before the log line is written.
    std::string name = scene->name();
    World::Get().AddScene(std::move(scene));
    Log::Notice("scene \"" + name + "\" loaded");
}

bool SceneManager::LoadSceneFileNow(const std::string& file, std::string* error) {
    auto r = ReadSceneFile(file, -1);
    if (!r) {
        Log::Error(r.error);
        if (error) *error = r.error;
        return false;
    }
    // A file of the build order keeps its index.
    int idx = BuildIndexOf(r.scene->name());
    // A matching name is not enough: a file elsewhere that has the same scene name keeps index -1.
    // Existence is tested first because equivalent can throw for a missing path.
    if (idx >= 0 && std::filesystem::exists(FileOf(r.scene->name())) &&
        std::filesystem::equivalent(FileOf(r.scene->name()), file))
        r.scene->buildIndex_ = idx;
    Activate(std::move(r.scene));
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name, std::string* error) {
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        std::string e = "scene \"" + std::string(name) + "\" is not in the build order";
        Log::Error(e);
        if (error) *error = e;
        return false;
    }
    auto r = ReadSceneFile(FileOf(name), idx);
    if (!r) {
        Log::Error(r.error);
        if (error) *error = r.error;
        return false;
    }
    Activate(std::move(r.scene));
    return true;
}

Scene* SceneManager::ActiveScene() const { return World::Get().ActiveScene(); }

int SceneManager::CurrentIndex() const {
    Scene* s = ActiveScene();
    return s ? s->buildIndex() : -1;
}

void SceneManager::EndOfFrame() {
    if (hasPending_) {
        // The request is taken out before loading, so a LoadScene call made while the new scene
        // starts up is kept for the next frame.
        hasPending_ = false;
        std::string name = std::move(pending_);
        // A failed load keeps the current scene: the game goes on where it was.
        LoadSceneNow(name);
    }
    for (auto it = background_.begin(); it != background_.end();) {
        Background& b = *it;
        // The first visit only reads the file; a later one activates it. Progress stays at 0.9
        // while the scene waits and becomes 1 once it is active.
        if (!b.read) {
            b.read = true;
            int idx = BuildIndexOf(b.op->sceneName);
            if (idx < 0) {
                Log::Error("scene \"" + b.op->sceneName + "\" is not in the build order");
                b.op->failed = true;
            } else {
                auto r = ReadSceneFile(FileOf(b.op->sceneName), idx);
                if (!r) {
                    Log::Error(r.error);
                    b.op->failed = true;
                } else {
                    b.scene = std::move(r.scene);
                    b.op->progress = 0.9f;
                }
            }
            if (b.op->failed) {
                it = background_.erase(it);
                continue;
            }
            ++it;  // activation comes at the earliest at the end of the next frame
            continue;
        }
        if (b.op->activationAllowed && b.scene) {
            auto op = b.op;
            auto scene = std::move(b.scene);
            // The entry leaves the list before activation, with its operation and scene held in
            // locals, because code run by the new scene may change the list. The break below means
            // the iterator is not used afterwards.
            it = background_.erase(it);
            Activate(std::move(scene));
            op->progress = 1;
            op->finished = true;
            break;  // the other loads were for scenes that are gone now
        }
        ++it;
    }
}

// Drops queued work without activating it. Callers may still hold their operations, but an
// unfinished one no longer advances.
void SceneManager::Reset() {
    hasPending_ = false;
    pending_.clear();
    background_.clear();
}

}  // namespace bm
