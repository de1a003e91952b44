// A playground piece let go on its own slot is placed there; in another slot's lane it goes back
// where it started; anywhere else it stays.
#include "../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "tasks/OwnSlot.h"

namespace bm::test {
namespace {

// The bat starts at (-6, 0.15, -5); its slot is at x = 0, the weight's at x = 4, both at z = 0.
const char* kPlaygroundScene = R"({ "scene": "Playground", "objects": [
  { "name": "Markers" },
  { "name": "Slot1", "tag": "Floor", "position": [0, 0.2, 0], "scale": [0.4, 0.4, 1.8],
    "components": [ { "type": "MeshRenderer", "shape": "box" }, { "type": "BoxCollider" } ] },
  { "name": "Slot2", "tag": "Floor", "position": [4, 0.2, 0], "scale": [1.4, 0.4, 0.6],
    "components": [ { "type": "MeshRenderer", "shape": "box" }, { "type": "BoxCollider" } ] },
  { "name": "Bat", "position": [-6, 0.15, -5], "scale": [0.3, 0.3, 1.6],
    "components": [ { "type": "BoxCollider" },
                    { "type": "DragAndPlace", "parentObj": { "ref": "Markers", "component": "Transform" } },
                    { "type": "OwnSlot", "slot": "Slot1", "reach": 0.8 } ] } ] })";

class OwnSlotTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kPlaygroundScene);
        Step(1);
    }
    Vector3 At() { return Find("Bat")->transform()->position(); }
};

TEST_F(OwnSlotTest, WhereThePieceIsLetGoDecidesWhetherItIsPlacedSentBackOrLeft) {
    // Placed ends in the middle of the piece's own slot, Home at the place where the piece
    // started, and Stays where it was let go.
    enum class Then { Placed, Home, Stays };
    // In the first row the piece is 0.5 off its slot's middle in x, beyond the slot's half width
    // of 0.2 but within the reach of 0.8. Slot2 is 1.4 wide, so its lane runs from x = 3.3 to 4.7,
    // which holds both 4.2 and 3.6.
    struct Case {
        const char* where;
        Vector3 at;
        Then then;
    } cases[] = {
        {"on its own outline, off the middle", {0.5f, 0.15f, 0.4f}, Then::Placed},
        {"on the weight's slot", {4.2f, 0.15f, 0.1f}, Then::Home},
        {"in the weight's lane, before its slot", {3.6f, 0.15f, -3}, Then::Home},
        {"in its own lane, out of reach", {0, 0.15f, -3}, Then::Stays},
        {"past the slots", {2, 0.15f, 3}, Then::Stays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The scene is loaded afresh for each row, because a placed piece has lost its collider
        // and used up its slot's tag, which would spoil the rows after it.
        SetUp();
        Find("Bat")->transform()->SetPosition(c.at);
        Step(1);
        Find("Bat")->Find<OwnSlot>()->Dropped();
        // The end position is read only after this wait, so that a piece on its way to the slot or
        // back home has arrived.
        RunFor(1.2);
        // The collider is switched off only when the piece is placed, so it tells a placed piece
        // from one sent home or left lying.
        const bool placed = !Find("Bat")->Find<BoxCollider>()->enabled();
        EXPECT_EQ(placed, c.then == Then::Placed);
        EXPECT_EQ(Find("Slot1")->tag, placed ? "Untagged" : "Floor");
        EXPECT_EQ(Find("Slot2")->tag, "Floor") << "never taken by the bat";
        const Vector3 end = c.then == Then::Placed ? Vector3(0, 0.2f, 0)
                            : c.then == Then::Home ? Vector3(-6, 0.15f, -5)
                                                   : c.at;
        EXPECT_NEAR(At().x, end.x, 1e-3f);
        EXPECT_NEAR(At().y, end.y, 1e-3f);
        EXPECT_NEAR(At().z, end.z, 1e-3f);
        // The bat starts with a z scale of 1.6 and takes on the slot's 1.8, so being placed
        // changes its size as well as its position.
        if (placed) {
            EXPECT_NEAR(Find("Bat")->transform()->localScale().z, 1.8f, 1e-3f) << "its own slot's size";
        }
    }
}

}  // namespace
}  // namespace bm::test
