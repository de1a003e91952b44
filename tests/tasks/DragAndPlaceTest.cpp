// Drag and place: a press anywhere runs every object's placement test, the pressed object shows
// its marker until the release, and a placed object's objective completes 3 s after the press.
#include "../shell/LevelSceneFixture.h"
#include "missions/MissionAI.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "shell/Preferences.h"
#include "tasks/DragAndPlace.h"

namespace bm::test {
namespace {

// Load builds the level with the objects, their markers, a slot and a camera. Press and Release
// turn a world point into a screen point, hand it to the input and step one frame. Tests then read
// the markers, the slot's tag, the placed object's transform and the mission's objective. Load
// must come before any press, because the conversion uses the scene's main camera.
class DragAndPlaceTest : public LevelSceneFixture {
protected:
    // Bat and Weight on the ground, Golf at `golfX` 6 m before (-z) a free slot at x = 0, a camera
    // looking straight down, and the five markers, hidden.
    void Load(float golfX) {
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        auto& objects = scene["objects"];
        objects.push_back({{"name", "Cam"},
                           {"position", {0, 30, 0}},
                           {"euler", {90, 0, 0}},
                           {"components", {{{"type", "Camera"}, {"main", true}}}}});
        // The markers are numbered from 1, and Marker(i) uses the same numbers.
        Json markers = Json::array();
        for (int i = 1; i <= 5; ++i) markers.push_back({{"name", "_Object" + std::to_string(i)}, {"active", false}});
        objects.push_back({{"name", "Markers"}, {"children", markers}});
        // At half height and y = 0.25 a thing stands on the ground with its top at y = 0.5, the
        // height at which the tests press it.
        auto thing = [](const std::string& name, float x, float z) {
            return Json{{"name", name},
                        {"position", {x, 0.25, z}},
                        {"scale", {1, 0.5, 1}},
                        {"components",
                         {{{"type", "BoxCollider"}},
                          {{"type", "DragAndPlace"},
                           {"camera", {{"ref", "Cam"}, {"component", "Camera"}}},
                           {"parentObj", {{"ref", "Markers"}, {"component", "Transform"}}}}}}};
        };
        objects.push_back(thing("Bat", -6, 0));
        objects.push_back(thing("Weight", 6, 0));
        objects.push_back(thing("Golf", golfX, -6));
        // The slot has its own height, turn and uneven scale, so a placed object shows whether it
        // took over each of them.
        objects.push_back({{"name", "Slot"},
                           {"tag", "Floor"},
                           {"position", {0, 0.3, 0}},
                           {"euler", {0, 90, 0}},
                           {"scale", {1.2, 0.6, 1.4}},
                           {"components", {{{"type", "MeshRenderer"}, {"shape", "box"}}, {{"type", "BoxCollider"}}}}});
        Preferences::Instance().SetLevel(2);
        LoadScene(scene.dump());
        Step(2);
    }
    Vector2 Screen(const Vector3& world) {
        Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    void Press(const Vector3& world) {
        Input::PointerDown(Screen(world));
        Step(1);
    }
    void Release(const Vector3& world) {
        Input::PointerUp(Screen(world));
        Step(1);
    }
    bool Marker(int i) { return Find("Markers/_Object" + std::to_string(i))->active(); }
    int Objective() { return State(Get<MissionAI>("Level2"), "currentObjective").get<int>(); }
};

TEST_F(DragAndPlaceTest, PressingAnObjectShowsItsMarkerUntilTheReleaseWithoutPlacingIt) {
    // The marker number is one more than the object's `obj` value: Bat shows marker 1 with value
    // 0, Weight marker 4 with value 3.
    struct Case {
        const char* name;
        Vector3 at;
        int marker;
    } cases[] = {{"Bat", {-6, 0.5f, 0}, 1}, {"Weight", {6, 0.5f, 0}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(10);  // Golf is not before the slot
        Press(c.at);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(Marker(i), i == c.marker) << i;
        EXPECT_EQ(static_cast<int>(Get<DragAndPlace>(c.name)->obj), c.marker - 1);
        Release(c.at);
        EXPECT_FALSE(Marker(c.marker));
        // Longer than the 3 s an objective takes, so a placement made by mistake would have
        // completed by now.
        RunFor(3.5);
        EXPECT_EQ(Find("Slot")->tag, "Floor") << "nothing was placed";
        EXPECT_EQ(Objective(), 0);
    }
}

TEST_F(DragAndPlaceTest, APressAnywherePlacesTheObjectBeforeAFreeSlotAndItsObjectiveFollowsInThreeSeconds) {
    // Golf stands at (0, -6), straight before the slot at x = 0, which is what makes it the one to
    // be placed.
    Load(0);
    Press({8, 0, 8});  // empty ground
    Release({8, 0, 8});
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(Marker(i));
    GameObject* slot = Find("Slot");
    // The slot is free while its tag is "Floor"; losing the tag is what marks it as taken. Its
    // renderer goes off at the same time, so it no longer shows where Golf lands.
    EXPECT_EQ(slot->tag, "Untagged");
    EXPECT_FALSE(slot->Find<MeshRenderer>()->enabled());
    EXPECT_FALSE(Find("Golf")->Find<BoxCollider>()->enabled());
    // Golf needs time to reach the slot, so its pose is compared only after a second.
    RunFor(1.0);
    Transform* golf = Find("Golf")->transform();
    EXPECT_NEAR((golf->position() - Vector3(0, 0.3f, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR((golf->localScale() - Vector3(1.2f, 0.6f, 1.4f)).Magnitude(), 0, 1e-3f);
    EXPECT_NEAR(golf->euler().y, 90, 0.05f);
    RunFor(1.9);  // 2.95 s after the press (which came one frame before the release)
    EXPECT_EQ(Objective(), 0);
    // The three runs make 3.0 s, and the press and release frames bring the total just past the 3
    // s.
    RunFor(0.1);
    EXPECT_EQ(Objective(), 1);
    // The same empty point is pressed again with Golf already in the slot; a second placement
    // would raise the objective to 2 within the 3.5 s.
    Press({8, 0, 8});
    RunFor(3.5);
    EXPECT_EQ(Objective(), 1) << "a taken slot takes nothing more";
}

}  // namespace
}  // namespace bm::test
