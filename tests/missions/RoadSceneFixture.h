#pragma once
// Fixture of the road-works tests: the level-play test scene (level 1's mission controller, with
// three objectives, takes the objective reports) plus objects a test adds.
#include "../shell/LevelSceneFixture.h"
#include "missions/MissionAI.h"
#include "platform/ui/Text.h"
#include "shell/Preferences.h"

namespace bm::test {

class RoadSceneFixture : public LevelSceneFixture {
protected:
    /// `n` objects tagged `tag` named `prefix`0.. at x = 0, 3, 6 ..., each a box with a collider
    /// (a trigger) and, when `heap`, a first child "Heap".
    static std::vector<Json> Tagged(const std::string& prefix, const std::string& tag, int n, bool heap = true) {
        std::vector<Json> out;
        for (int i = 0; i < n; ++i) {
            Json o = {{"name", prefix + std::to_string(i)},
                      {"tag", tag},
                      {"position", {3.0 * i, 0, 0}},
                      {"components",
                       {{{"type", "MeshRenderer"}, {"shape", "box"}, {"materials", {{{"color", {1, 1, 1, 1}}}}}},
                        {{"type", "BoxCollider"}, {"isTrigger", true}}}}};
            if (heap) o["children"] = {{{"name", "Heap"}, {"components", Json::array()}}};
            out.push_back(o);
        }
        return out;
    }
    /// Loads the scene with `objects` added at the root and runs it until the progress bar is set up.
    void Load(const std::vector<Json>& objects) {
        Log::Clear();
        Preferences::Instance().SetLevel(1);
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        for (auto& o : objects) scene["objects"].push_back(o);
        LoadScene(scene.dump());
        Step(2);
        RunFor(1.1);
    }
    std::string Progress() { return Get<Text>("Canvas/HUD/Progress/Text")->text; }
    int Objective() { return State(MissionAI::instance.Get(), "currentObjective").get<int>(); }
};

}  // namespace bm::test
