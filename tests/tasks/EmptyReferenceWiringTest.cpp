// A level wired without one of the scripts its tasks report to: the report meets an empty
// reference, which is logged and ends that report. Nothing is counted, no objective or level is
// completed, nothing is unlocked, and the game goes on.
#include <functional>

#include "../shell/LevelSceneFixture.h"
#include "missions/MissionAI.h"
#include "platform/core/Transform.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// A moving object with a trigger (kinematic, no gravity) and the task component `task`.
Json Mover(const std::string& name, const Json& task) {
    return {{"name", name},
            {"position", {0, 0, -20}},
            {"components",
             {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
              {{"type", "BoxCollider"}, {"isTrigger", true}},
              task}}};
}

// A box at x = 0 tagged `tag`, with `markers` empty children.
Json Spot(const std::string& name, const std::string& tag, int markers) {
    Json children = Json::array();
    for (int k = 0; k < markers; ++k)
        children.push_back(
            {{"name", "M" + std::to_string(k)}, {"position", {1, 0, 2.0 * k - 2}}, {"components", Json::array()}});
    return {{"name", name},
            {"tag", tag},
            {"components", {{{"type", "MeshRenderer"}}, {{"type", "BoxCollider"}}}},
            {"children", children}};
}

class EmptyReferenceWiringTest : public LevelSceneFixture {
protected:
    // The HUD scene with level `level` holding `children` and a mission of three objectives, the
    // level play controller removed when `withController` is false; started as the stored level.
    void StartLevel(int level, const Json& children, bool withController) {
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        scene["templates"] = {{"Part", {{"name", "Part"}, {"components", Json::array()}}}};
        const std::string name = "Level" + std::to_string(level);
        for (auto& o : scene["objects"]) {
            if (o["name"] == name) {
                o["components"] = Json::parse(R"([{ "type": "MissionAI", "onStartStatement": "Go",
                    "missionObjectives": [ {"objectiveBriefing": "one"}, {"objectiveBriefing": "two"},
                                           {"objectiveBriefing": "three"} ] }])");
                o["children"] = children;
            }
            if (o["name"] == "Managers" && !withController) {
                Json kept = Json::array();
                for (auto& c : o["components"])
                    if (c["type"] != "GameManager") kept.push_back(c);
                o["components"] = kept;
            }
        }
        Preferences::Instance().SetLevel(level);
        LoadScene(scene.dump());
        Step(2);
        RunFor(1.1);
    }
    void Place(const std::string& path, Vector3 p) {
        Find(path)->transform()->SetPosition(p);
        Step(3);
    }
};

TEST_F(EmptyReferenceWiringTest, AReportToAMissingScriptIsLoggedAndChangesNothing) {
    struct Case {
        const char* what;
        int level;
        Json children;
        bool withController;
        std::function<void()> act;
        const char* missing;  // the type of the empty reference the log names
    };
    auto moveOnto = [this](const char* path) {
        return [this, path] {
            Place(path, {0, 0, 0});
            RunFor(1);
        };
    };
    const Case cases[] = {
        {"a fence placed on level 1 without its fence counter", 1,
         Json::array({Spot("Site", "Fence", 3),
                      Mover("Load", {{"type", "PlacingPalet"}, {"placingPrefab", {{"template", "Part"}}}})}),
         true, moveOnto("Level1/Load"), "Mission1AI"},
        {"asphalt spread without the spreading counter", 1,
         Json::array({Spot("Patch", "ARoad", 1), Mover("Spreader", {{"type", "AsphaltSpreader"}})}), true,
         moveOnto("Level1/Spreader"), "Mission8AI"},
        {"a road piece painted without the painting counter", 1,
         Json::array({Spot("Piece", "ARoad", 0), Mover("Painter", {{"type", "RoadPainter"}})}), true,
         moveOnto("Level1/Painter"), "Mission9AI"},
        {"a cage kit delivered on a level without a hook", 2, Json::parse(R"([
            { "name": "Kit", "position": [-20, 0, 0], "components": [ { "type": "BoxCollider" } ],
              "children": [ { "name": "P0", "active": false, "position": [1, 0, 0] } ] },
            { "name": "Site", "position": [10, 0, 0], "components": [
                { "type": "MeshRenderer" }, { "type": "BoxCollider", "size": [3, 1, 3] },
                { "type": "RigidBody", "gravity": false },
                { "type": "CageConstruction", "otherName": "Kit", "timeToAdd": 0.1 } ] } ])"),
         true,
         [this] {
             Place("Level2/Kit", {10, 0, 0});
             RunFor(4);  // past the completion routine's wait
         },
         "HookPick"},
        {"the level's completion reported on a level without its level play controller", 1, Json::array(), false,
         [this] {
             CallByName("Level1", "MissionAI", "LateLevelComplete", {0.5});
             RunFor(1);  // past the late level completion
         },
         "GameManager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        Preferences::Instance().SetLevelUnlock(c.level);
        StartLevel(c.level, c.children, c.withController);
        const std::string level = "Level" + std::to_string(c.level);
        const int objectiveBefore = State(Get<MissionAI>(level), "currentObjective").get<int>();

        c.act();

        EXPECT_GE(LogIndex(std::string("null reference: a bm::") + c.missing + " handle"), 0);
        EXPECT_EQ(LogIndex("Level Complete"), -1) << "no completion";
        EXPECT_EQ(Preferences::Instance().LevelUnlock(), c.level) << "nothing unlocked";
        if (c.withController) {
            EXPECT_FALSE(State(Get<GameManager>("Managers"), "isCompleted").get<bool>());
            EXPECT_EQ(State(Get<MissionAI>(level), "currentObjective").get<int>(), objectiveBefore)
                << "the report finished no objective";
        }
        const long frame = Time::frameCount;
        RunFor(0.5);
        EXPECT_GT(Time::frameCount, frame) << "the game goes on";
    }
}

}  // namespace
}  // namespace bm::test
