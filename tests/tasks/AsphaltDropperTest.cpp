// Asphalt dropping: a touched piece is consumed and counted once, at the contact, and its heap
// settles to a tenth of its height over 0.25 s.
#include "../missions/RoadSceneFixture.h"
#include "machines/Mission7AI.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// The test moves a kinematic trigger body by position from z = -10 onto the pieces' row and reads
// the outcome from tags, the mission's "current" state, the progress text and the heap's scale.
// Its checks run in time order: first the contact, then the middle and end of the settling, then a
// second visit to the same piece. That last part needs the first contact to have consumed R0.
class AsphaltDropperTest : public RoadSceneFixture {};

TEST_F(AsphaltDropperTest, APieceIsCountedOnceAndItsHeapSettlesToATenth) {
    std::vector<Json> objs = Tagged("R", "ARoad", 2);
    // With a total of 2, one counted piece is half the work, which is the 50.0% expected below.
    objs.push_back({{"name", "Scripts"}, {"components", {{{"type", "Mission7AI"}, {"total", 2}}}}});
    objs.push_back({{"name", "Dropper"},
                    {"position", {0, 0, -10}},
                    {"components",
                     {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
                      {{"type", "BoxCollider"}, {"isTrigger", true}},
                      {{"type", "AsphaltDropper"}}}}});
    Load(objs);
    auto moveTo = [&](float z) {
        Find("Dropper")->transform()->SetPosition({0, 0, z});
        Step(2);
    };
    auto counted = [&] { return State(Mission7AI::instance.Get(), "current").get<int>(); };
    Transform* heap = Find("R0")->transform()->Child(0);

    moveTo(0);
    EXPECT_EQ(Find("R0")->tag, "Untagged");
    EXPECT_EQ(Find("R1")->tag, "ARoad") << "only the touched piece is consumed";
    EXPECT_EQ(counted(), 1) << "counted at the contact";
    EXPECT_EQ(Progress(), "50.0%") << "the piece just done is on the bar";
    // 0.12 s is about halfway through the 0.25 s: a linear fall would stand near 1 - 0.9 * 0.48 =
    // 0.57, and the wide bounds leave room for the frames moveTo steps.
    RunFor(0.12);
    EXPECT_GT(heap->localScale().y, 0.3f);
    EXPECT_LT(heap->localScale().y, 0.8f);
    RunFor(0.3);
    EXPECT_NEAR(heap->localScale().y, 0.1f, 1e-4);
    EXPECT_NEAR(heap->localScale().x, 1, 1e-4) << "only the height changes";
    EXPECT_NEAR(Find("R0")->transform()->localScale().y, 1, 1e-4) << "the piece itself stays";

    // The dropper must leave before it returns, so that the second arrival is a new contact.
    moveTo(-10);
    moveTo(0);
    EXPECT_EQ(counted(), 1) << "a consumed piece counts once";
    // Settling the heap a second time from its present height would leave it near 0.01, far
    // outside the tolerance.
    RunFor(0.3);
    EXPECT_NEAR(heap->localScale().y, 0.1f, 1e-4) << "and is not dropped on again";
}

}  // namespace
}  // namespace bm::test
