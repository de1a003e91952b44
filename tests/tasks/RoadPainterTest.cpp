// Road painting: a touched piece is counted at once, flattens over 0.25 s and is then gone.
#include "../missions/RoadSceneFixture.h"
#include "missions/Mission9AI.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// Adds nothing to the road fixture; the name groups the test.
class RoadPainterTest : public RoadSceneFixture {};

TEST_F(RoadPainterTest, APieceIsCountedAtOnceAndGoneAfterItFlattens) {
    std::vector<Json> objs = Tagged("R", "ARoad", 3);
    objs.push_back({{"name", "Scripts"}, {"components", {{{"type", "Mission9AI"}}}}});
    objs.push_back({{"name", "Painter"},
                    {"position", {0, 0, -10}},
                    {"components",
                     {{{"type", "RigidBody"}, {"kinematic", true}, {"gravity", false}},
                      {{"type", "BoxCollider"}, {"isTrigger", true}},
                      {{"type", "RoadPainter"}}}}});
    Load(objs);
    Find("Painter")->transform()->SetPosition({0, 0, 0});
    Step(1);
    ASSERT_NE(Find("R0"), nullptr);
    EXPECT_EQ(Find("R0")->tag, "Untagged");
    EXPECT_EQ(State(Mission9AI::instance.Get(), "current"), 1) << "counted at the contact";
    // One of the three pieces of the first of three objectives.
    EXPECT_EQ(Progress(), "11.1%");
    RunFor(0.15);
    ASSERT_NE(Find("R0"), nullptr);
    EXPECT_LT(Find("R0")->transform()->localScale().y, 0.7f);
    RunFor(0.2);
    EXPECT_EQ(Find("R0"), nullptr);
    EXPECT_NE(Find("R1"), nullptr) << "only the touched piece goes";
}

}  // namespace
}  // namespace bm::test
