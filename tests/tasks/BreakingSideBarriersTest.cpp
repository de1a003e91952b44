// Barrier breaking: a touched barrier goes, the effect fires, the debris lands beside it (last
// template first, template i at (i, 0, i)) and one objective is finished; no debris is no error.
#include "../missions/RoadSceneFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// LoadWith adds two barriers, an inactive effect object and a kinematic breaker to the HUD fixture
// scene, and MoveTo then puts the breaker on a barrier. The results are read from the barrier's
// active flag and tag, the effect object, the objective number and the scene's root objects.
// LoadWith must come first in each test, since it also sets the scene pointer that the debris
// check walks.
class BreakingSideBarriersTest : public RoadSceneFixture {
protected:
    void LoadWith(int debris) {
        // The breaker's list names D0 up to D(debris - 1); with 0 it is an empty array. The scene
        // defines just D0 to D2, so `debris` must not exceed 3.
        Json templates = Json::array();
        for (int i = 0; i < debris; ++i) templates.push_back({{"template", "D" + std::to_string(i)}});
        std::vector<Json> objs = Tagged("B", "Barrier", 2, false);
        // B0 stands off the origin on all three axes, so debris placed relative to the world's
        // origin instead of the barrier would fail the position check.
        objs[0]["position"] = {5, 1, 7};
        objs[1]["position"] = {40, 0, 0};
        objs.push_back({{"name", "Dust"}, {"active", false}, {"components", Json::array()}});
        objs.push_back({{"name", "Breaker"},
                        {"position", {0, 0, -20}},
                        {"components",
                         {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
                          {{"type", "BoxCollider"}, {"isTrigger", true}},
                          {{"type", "BreakingSideBarriers"},
                           {"particleEmmit",
                            {{{"target", "Dust"}, {"component", "GameObject"}, {"call", "SetActive"}, {"arg", true}}}},
                           {"gb", templates}}}}});
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        Log::Clear();
        Preferences::Instance().SetLevel(1);
        for (auto& o : objs) scene["objects"].push_back(o);
        // All three templates exist whatever `debris` is, so the breaker's own list alone decides
        // what is dropped.
        for (int i = 0; i < 3; ++i)
            scene["templates"]["D" + std::to_string(i)] = {{"name", "D" + std::to_string(i)},
                                                           {"components", Json::array()}};
        scene_ = LoadScene(scene.dump());
        Step(2);
        RunFor(1.1);
    }
    // Not owned here; null until LoadWith has run.
    Scene* scene_ = nullptr;
    void MoveTo(float x, float y, float z) {
        Find("Breaker")->transform()->SetPosition({x, y, z});
        Step(2);
    }
};

TEST_F(BreakingSideBarriersTest, TheBarrierGoesAndItsDebrisLandsBesideItLastTemplateFirst) {
    LoadWith(3);
    MoveTo(5, 1, 7);
    EXPECT_FALSE(Find("B0")->active());
    EXPECT_EQ(Find("B0")->tag, "Untagged");
    EXPECT_TRUE(Find("Dust")->active());
    EXPECT_EQ(Objective(), 1);
    // Roots of the scene in creation order: the copies come last, D2 first.
    std::vector<GameObject*> copies;
    // "Dust" starts with D as well, so the "(Clone)" test is needed to pick out just the debris
    // copies.
    for (auto& root : scene_->roots())
        if (root->name.rfind("D", 0) == 0 && root->name.find("(Clone)") != std::string::npos)
            copies.push_back(root.get());
    // An assert rather than an expect, because the loop below indexes three copies.
    ASSERT_EQ(copies.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // The copies appear in reverse template order: k = 0 is D2, expected at (5 + 2, 1, 7 + 2)
        // = (7, 1, 9), and k = 2 is D0, at the barrier's own position.
        int i = 2 - k;
        EXPECT_EQ(copies[k]->name, "D" + std::to_string(i) + "(Clone)");
        EXPECT_LT((copies[k]->transform()->position() - Vector3{5.0f + i, 1, 7.0f + i}).Magnitude(), 1e-4f) << i;
    }
    // Going away and back brings the breaker to the same spot again; a second break would raise
    // the objective to 2.
    MoveTo(0, 0, -20);
    MoveTo(5, 1, 7);
    EXPECT_EQ(Objective(), 1) << "a broken barrier is not broken again";
}

TEST_F(BreakingSideBarriersTest, WithoutDebrisTheBarrierStillGoesAndTheObjectiveIsDone) {
    LoadWith(0);
    // B1 stands at (40, 0, 0), so B0 is not involved here.
    MoveTo(40, 0, 0);
    EXPECT_FALSE(Find("B1")->active());
    EXPECT_TRUE(Find("Dust")->active());
    EXPECT_EQ(Objective(), 1);
}

}  // namespace
}  // namespace bm::test
