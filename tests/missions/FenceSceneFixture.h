#pragma once
// Fixture of the fence tests: the level-play test scene with the level-1 and level-6 counters on
// one root object, a pallet load (kinematic, with a trigger) and fence sites with their markers.
#include "../shell/LevelSceneFixture.h"
#include "missions/Mission1AI.h"
#include "missions/Mission6AI.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm::test {

class FenceSceneFixture : public LevelSceneFixture {
protected:
    /// A fence site at x with `markers` children (marker k at z = 2k - 2, turned 90 degrees).
    static Json Site(const std::string& name, float x, int markers = 3, bool active = true) {
        Json children = Json::array();
        for (int k = 0; k < markers; ++k)
            children.push_back({{"name", "M" + std::to_string(k)},
                                {"position", {1, 0, 2.0 * k - 2}},
                                {"euler", {0, 90, 0}},
                                {"scale", {1, 2, 1}},
                                {"components", Json::array()}});
        return {{"name", name},
                {"tag", "Fence"},
                {"active", active},
                {"position", {x, 0, 0}},
                {"components", {{{"type", "MeshRenderer"}}, {{"type", "BoxCollider"}, {"size", {1, 2, 1}}}}},
                {"children", children}};
    }
    /// Loads the scene for saved level `level` with `sites`, and runs it until every counter started.
    void Load(int level, const std::vector<Json>& sites) {
        Log::Clear();
        Preferences::Instance().SetLevel(level);
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        scene["templates"] = {{"Part", {{"name", "Part"}, {"scale", {0.5, 0.5, 0.5}}, {"components", Json::array()}}}};
        Json sitesRoot = {{"name", "Sites"}, {"components", Json::array()}, {"children", sites}};
        scene["objects"].push_back(sitesRoot);
        scene["objects"].push_back({{"name", "Scripts"},
                                    {"components",
                                     {{{"type", "Mission1AI"}},
                                      {{"type", "Mission6AI"},
                                       {"placingObj", {{"ref", "Load"}, {"component", "PlacingPalet"}}},
                                       {"placingPrefab", {{"ref", "Second"}}},
                                       {"arrow", {{"ref", "Arrow"}}}}}}});
        scene["objects"].push_back({{"name", "Second"}, {"active", false}, {"components", Json::array()}});
        scene["objects"].push_back({{"name", "Arrow"}, {"active", false}, {"components", Json::array()}});
        scene["objects"].push_back({{"name", "Load"},
                                    {"position", {0, 0, -20}},
                                    {"components",
                                     {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
                                      {{"type", "BoxCollider"}, {"isTrigger", true}},
                                      {{"type", "PlacingPalet"}, {"placingPrefab", {{"template", "Part"}}}}}}});
        LoadScene(scene.dump());
        Step(2);
        Get<Mission1AI>("Scripts")->L_Start();
        RunFor(1.1);  // the progress bar is set up
    }
    /// Puts the load at `x` (z = 0) and lets the physics see it.
    void MoveLoadTo(float x) {
        Find("Load")->transform()->SetPosition({x, 0, 0});
        Step(2);
    }
    std::string Progress() { return Get<Text>("Canvas/HUD/Progress/Text")->text; }
    bool Completed() { return State(Get<GameManager>("Managers"), "isCompleted").get<bool>(); }
};

}  // namespace bm::test
