// Scoop and dump: an empty bucket scoops the diggable layer it touches, a full one dumps into the
// trolley, each dump shows the next heap, and the last dump finishes the objective for good.
#include "../shell/LevelSceneFixture.h"
#include "machines/ExcavatorHandDigging.h"
#include "missions/MissionAI.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// Builds a level scene with a pond, heaps, a trolley and a kinematic trigger bucket, then plays
// the digging by moving the bucket onto things and comparing the state that results. Load has to
// come first in a test, and TouchAt then makes one fresh contact at a time. The scene gives the
// layers a renderer but no collider, so a MeshCollider on a layer shows that the digging code has
// made it diggable. Progress builds up within a loaded scene: which layers can be dug and which
// heap comes next depend on the earlier touches.
class ExcavatorHandDiggingTest : public LevelSceneFixture {
protected:
    // Layers L0..L4 at x = 10, 20, ... (L4 past the diggable four), the trolley at x = -10, and
    // `heaps` heaps; the level-1 mission of the fixture takes the reports.
    void Load(int heaps, int layerCount = 5) {
        // Set before the scene is loaded, so that the level started with it is the one whose
        // mission Objective() reads.
        Preferences::Instance().SetLevel(1);
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        Json layers = Json::array(), layerRefs = Json::array(), heapObjs = Json::array(), heapRefs = Json::array();
        for (int i = 0; i < layerCount; ++i) {
            std::string n = "L" + std::to_string(i);
            // The centres are 10 apart, L0 at 10 and L1 at 20, so a bucket placed on one layer is
            // clear of its neighbours.
            layers.push_back({{"name", n},
                              {"position", {10.0 * (i + 1), 0, 0}},
                              {"scale", {2, 1, 2}},
                              {"components", {{{"type", "MeshRenderer"}, {"shape", "box"}}}}});
            layerRefs.push_back({{"ref", "Pond/" + n}});
        }
        for (int i = 0; i < heaps; ++i) {
            // Heaps start inactive, so an active one can only have been shown by a dump.
            heapObjs.push_back({{"name", "H" + std::to_string(i)}, {"active", false}, {"components", Json::array()}});
            heapRefs.push_back({{"ref", "Heaps/H" + std::to_string(i)}});
        }
        auto& o = scene["objects"];
        o.push_back({{"name", "Pond"}, {"components", Json::array()}, {"children", layers}});
        o.push_back({{"name", "Heaps"}, {"components", Json::array()}, {"children", heapObjs}});
        o.push_back({{"name", "Troley"},
                     {"tag", "Troley"},
                     {"position", {-10, 0, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 2}}}}}});
        // The soil in the bucket and the trolley's arrow start hidden while the pond's arrow
        // starts shown, which is how things stand for an empty bucket.
        for (const char* n : {"Hand", "ArrowT"})
            o.push_back({{"name", n}, {"active", false}, {"components", Json::array()}});
        o.push_back({{"name", "ArrowP"}, {"components", Json::array()}});
        // Starts at z = 50, away from the layers and the trolley at z = 0, so nothing is touched
        // before the first TouchAt.
        o.push_back({{"name", "Bucket"},
                     {"position", {0, 0, 50}},
                     {"components",
                      {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
                       {{"type", "BoxCollider"}, {"isTrigger", true}},
                       {{"type", "Particles"}},
                       {{"type", "ExcavatorHandDigging"},
                        {"pondObjects", layerRefs},
                        {"sandInTroley", heapRefs},
                        {"sandInHand", {{"ref", "Hand"}}},
                        {"arrowInTroley", {{"ref", "ArrowT"}}},
                        {"arrowInPond", {{"ref", "ArrowP"}}},
                        {"sandParticle", {{"ref", "Bucket"}, {"component", "Particles"}}}}}}});
        LoadScene(scene.dump());
        Step(2);
    }
    // Puts the bucket at `x` (leaving wherever it was) and lets the physics see it.
    void TouchAt(float x) {
        // Leaving first makes every call a new contact, even when the bucket already stands at x.
        // The steps in between let the physics notice the departure before the arrival.
        Find("Bucket")->transform()->SetPosition({0, 0, 50});
        Step(2);
        Find("Bucket")->transform()->SetPosition({x, 0, 0});
        Step(2);
    }
    Json Dig(const char* field) { return State(Get<ExcavatorHandDigging>("Bucket"), field); }
    int Objective() { return State(MissionAI::instance.Get(), "currentObjective").get<int>(); }
    // The layers that are still there, and those that can be dug, as "01234"-style strings.
    std::string Layers(bool diggable) {
        std::string s;
        // The bound comes from the component's own list, so this also works for a pond loaded with
        // fewer layers.
        for (int i = 0; i < static_cast<int>(Get<ExcavatorHandDigging>("Bucket")->pondObjects.size()); ++i) {
            GameObject* l = Find("Pond/L" + std::to_string(i));
            // The two strings are independent: a scooped layer is inactive but keeps its collider.
            // After the first scoop the layers left are "1234" while the diggable ones are "01".
            if (diggable ? l->Find<MeshCollider>() != nullptr : l->active()) s += std::to_string(i);
        }
        return s;
    }
    // Gives one digit per heap in order, 1 for shown, so "1100" means that the first two of four
    // are visible.
    std::string Heaps(int heaps) {
        std::string s;
        for (int i = 0; i < heaps; ++i) s += Active("Heaps/H" + std::to_string(i)) ? "1" : "0";
        return s;
    }
};

TEST_F(ExcavatorHandDiggingTest, FourLayersIntoFourHeapsTheLastDumpFinishesTheObjective) {
    Load(4);
    EXPECT_EQ(Dig("pondObjectsName"), Json({"L0", "L1", "L2", "L3", "L4"}));
    EXPECT_EQ(Layers(true), "0") << "only the first layer is diggable at the start";
    struct Case {
        const char* what;
        float x;
        bool picked;
        int drops;
        const char* layersLeft;
        const char* diggable;
        const char* heaps;
        bool hand, arrowPond, arrowTroley;
        int objective;
    };
    // The rows are one continuous play on a single scene, each starting from the state the row
    // before left, so they cannot be reordered or run alone. Scoop 1 removes L0 and gives L1 its
    // collider, and dump 1 shows H0 and raises dropCount to 1. Dump 4 finds dropCount at 3, the
    // last of four heaps, so it finishes the objective instead: the count stays 3, H3 stays hidden
    // and the bucket stays full, which blocks the later scoop.
    for (const Case& c : {
             Case{"an empty bucket at the trolley does nothing", -10, false, 0, "01234", "0", "0000", false, true,
                  false, 0},
             Case{"a layer not yet diggable is not scooped", 20, false, 0, "01234", "0", "0000", false, true, false, 0},
             Case{"scoop 1", 10, true, 0, "1234", "01", "0000", true, false, true, 0},
             Case{"a full bucket scoops nothing", 20, true, 0, "1234", "01", "0000", true, false, true, 0},
             Case{"dump 1", -10, false, 1, "1234", "01", "1000", false, true, false, 0},
             Case{"scoop 2", 20, true, 1, "234", "012", "1000", true, false, true, 0},
             Case{"dump 2", -10, false, 2, "234", "012", "1100", false, true, false, 0},
             Case{"scoop 3", 30, true, 2, "34", "0123", "1100", true, false, true, 0},
             Case{"dump 3", -10, false, 3, "34", "0123", "1110", false, true, false, 0},
             Case{"scoop 4: no layer past index 3 becomes diggable", 40, true, 3, "4", "0123", "1110", true, false,
                  true, 0},
             Case{"dump 4 finishes: the soil stays in the bucket", -10, true, 3, "4", "0123", "1110", true, false,
                  false, 1},
             Case{"nothing more is scooped", 50, true, 3, "4", "0123", "1110", true, false, false, 1},
         }) {
        SCOPED_TRACE(c.what);
        TouchAt(c.x);
        EXPECT_EQ(Dig("picked").get<bool>(), c.picked);
        EXPECT_EQ(Dig("dropCount").get<int>(), c.drops);
        EXPECT_EQ(Layers(false), c.layersLeft);
        EXPECT_EQ(Layers(true), c.diggable);
        EXPECT_EQ(Heaps(4), c.heaps);
        EXPECT_EQ(Active("Hand"), c.hand);
        EXPECT_EQ(Active("ArrowP"), c.arrowPond);
        EXPECT_EQ(Active("ArrowT"), c.arrowTroley);
        EXPECT_EQ(Objective(), c.objective);
    }
}

// With a single heap, dropCount 0 is already the last one, so the first dump takes the finishing
// path.
TEST_F(ExcavatorHandDiggingTest, WithOneHeapTheFirstDumpFinishesAndShowsNoHeap) {
    Load(1);
    TouchAt(10);
    TouchAt(-10);
    EXPECT_EQ(Objective(), 1);
    EXPECT_EQ(Heaps(1), "0");
    EXPECT_TRUE(Dig("picked").get<bool>());
    EXPECT_TRUE(Active("Hand"));
}

TEST_F(ExcavatorHandDiggingTest, APondOfTwoLayersSaysSoAndTheDiggingGoesOn) {
    // L0 and L1 are the whole pond, so scooping L1 looks for a layer 2 that does not exist.
    Load(4, 2);
    TouchAt(10);
    TouchAt(-10);
    TouchAt(20);  // the last layer: there is no third to make diggable
    EXPECT_NE(LogIndex("the pond has no layer 2 to make diggable"), -1);
    EXPECT_EQ(Layers(false), "");
    // The missing layer must not have cut the scoop short: the bucket is full, so this dump still
    // counts and shows the second heap.
    TouchAt(-10);
    EXPECT_EQ(Dig("dropCount").get<int>(), 2);
    EXPECT_EQ(Heaps(4), "1100");
}

TEST_F(ExcavatorHandDiggingTest, PickItByNameScoopsTheLayerItIsGivenAndAMissingLayerEndsTheScoop) {
    Load(4);
    // Calls the method directly with a layer's path, without any contact, so the bucket stays
    // where it was loaded.
    EXPECT_TRUE(CallByName("Bucket", "ExcavatorHandDigging", "PickIt", {"Pond/L0"}));
    EXPECT_EQ(Layers(false), "1234");
    EXPECT_EQ(Layers(true), "01") << "the next layer becomes diggable";
    EXPECT_TRUE(Active("Hand"));
    EXPECT_TRUE(Active("ArrowT"));
    EXPECT_FALSE(Active("ArrowP"));

    // Loads afresh, since the first half has already removed L0 and made L1 diggable.
    Load(4);
    // With a null layer the call reports failure, and the soil in the bucket is not shown either.
    EXPECT_FALSE(CallByName("Bucket", "ExcavatorHandDigging", "PickIt", {nullptr}));
    EXPECT_GE(LogIndex("null reference: a bm::GameObject handle"), 0);
    EXPECT_EQ(Layers(false), "01234");
    EXPECT_EQ(Layers(true), "0") << "the scoop ended before the next layer";
    EXPECT_FALSE(Active("Hand"));
}

}  // namespace
}  // namespace bm::test
