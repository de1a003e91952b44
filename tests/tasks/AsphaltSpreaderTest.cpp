// Asphalt spreading: a touched patch is consumed once, its heap flattened over 0.5 s, its look
// changed, and it is counted; a patch without a heap is still counted.
#include "../missions/RoadSceneFixture.h"
#include "missions/Mission8AI.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace bm::test {
namespace {

// SetUp builds one scene for the test: P0 with its heap, P1 without one, and a spreader that waits
// at z = -10. MoveTo sets the spreader down on a patch and steps two frames, after which the tag,
// material and count are read at once and the heap's height over time. The patches lie 20 apart in
// x, so that each can be visited alone.
class AsphaltSpreaderTest : public RoadSceneFixture {
protected:
    void SetUp() override {
        RoadSceneFixture::SetUp();
        std::vector<Json> objs = Tagged("P", "ARoad", 2);
        // Without children P1 has no heap, which is the case that must still count and write the
        // log line checked at the end.
        objs[1].erase("children");
        objs[1]["position"] = {20, 0, 0};
        // Each fence is a copy raised to y = 50, out of reach of the spreader, which moves at y =
        // 0.
        for (auto f : Tagged("F", "Fence", 4, false)) {
            f["position"] = {0, 50, 0};
            objs.push_back(f);
        }
        objs.push_back({{"name", "Scripts"}, {"components", {{{"type", "Mission8AI"}}}}});
        objs.push_back({{"name", "Spreader"},
                        {"position", {0, 0, -10}},
                        {"components",
                         {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
                          {{"type", "BoxCollider"}, {"isTrigger", true}},
                          {{"type", "AsphaltSpreader"}, {"asphaltMaterial", {{"color", {0.1, 0.1, 0.1, 1}}}}}}}});
        Load(objs);
    }
    void MoveTo(float x, float z = 0) {
        Find("Spreader")->transform()->SetPosition({x, 0, z});
        Step(2);
    }
    int Counted() { return State(Mission8AI::instance.Get(), "current").get<int>(); }
};

TEST_F(AsphaltSpreaderTest, APatchIsSpreadOnceAndCounted) {
    GameObject* patch = Find("P0");
    MoveTo(0);
    EXPECT_EQ(patch->tag, "Untagged");
    EXPECT_EQ(Counted(), 1);
    EXPECT_NEAR(patch->Find<MeshRenderer>()->sharedMaterial()->color.r, 0.1f, 1e-4);
    // Half of the 0.5 s has passed, so a linear fall from 1 to 0 would be near 0.5, slightly less
    // for the frames stepped in MoveTo.
    RunFor(0.25);
    float half = patch->transform()->Child(0)->localScale().y;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    // 0.25 + 0.4 = 0.65 s in all, past the end of the flattening.
    RunFor(0.4);
    EXPECT_NEAR(patch->transform()->Child(0)->localScale().y, 0, 1e-4);
    EXPECT_NEAR(patch->transform()->Child(0)->localScale().x, 1, 1e-4) << "only the height changes";

    MoveTo(0, -10);
    MoveTo(0);
    EXPECT_EQ(Counted(), 1) << "a spread patch counts once";

    MoveTo(20);
    EXPECT_EQ(Counted(), 2) << "a patch without its heap is still finished";
    // LogIndex gives -1 when no line holds the text, so this asks that the missing heap was
    // reported.
    EXPECT_NE(LogIndex("has no asphalt heap child"), -1);
}

}  // namespace
}  // namespace bm::test
