#pragma once
// Fixture of the crane and construction tests: the HUD scene of the level play tests with level 2
// replaced by a level whose children the test gives, started as the stored level.
#include "../shell/LevelSceneFixture.h"
#include "missions/MissionAI.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "shell/Preferences.h"

namespace bm::test {

class CraneLevelFixture : public LevelSceneFixture {
protected:
    /// Loads the HUD scene with Level2 holding `children` (a JSON array) and a mission of
    /// `objectives` objectives, and runs until the level has started.
    void StartLevel(const std::string& children, int objectives = 6) {
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        Json level = Json::parse(R"({ "name": "Level2", "active": false, "components": [
            { "type": "MissionAI", "onStartStatement": "Lift", "missionObjectives": [] } ] })");
        for (int i = 0; i < objectives; ++i)
            level["components"][0]["missionObjectives"].push_back(
                {{"objectiveBriefing", "step " + std::to_string(i + 1)}});
        level["children"] = Json::parse(children);
        for (auto& o : scene["objects"])
            if (o["name"] == "Level2") o = level;
        Preferences::Instance().SetLevel(2);
        LoadScene(scene.dump());
        Step(2);
    }
    /// The objective the mission finishes next (0-based).
    int Objective() { return State(Get<MissionAI>("Level2"), "currentObjective").get<int>(); }
    /// Puts the object at `path` at world position `p` and runs a few physics steps.
    void Place(const std::string& path, Vector3 p, int frames = 4) {
        Find(path)->transform()->SetPosition(p);
        Step(frames);
    }
    /// Runs until game time reaches `t`.
    void RunUntil(double t) {
        while (Time::time < t - 1e-6) Step(1);
    }
};

}  // namespace bm::test
