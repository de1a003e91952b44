// The well bucket: a touch of the well shows what the bucket holds; other contacts do nothing.
#include "../shell/LevelSceneFixture.h"
#include "machines/ExcavatorHand.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// Moves a kinematic trigger bucket between a rock, a well and empty space, checking after each
// move whether its held child is shown and how many well touches were counted in n. The moves
// share one scene and run in order: the rock at 20 changes nothing, the well at 10 shows the
// child, leaving for 0 keeps it shown, and the second visit raises n from 1 to 2.
class ExcavatorHandTest : public LevelSceneFixture {};

TEST_F(ExcavatorHandTest, OnlyTheWellShowsTheHeldObjectAndNothingHidesItAgain) {
    LoadScene(R"({"scene": "T", "objects": [
        {"name": "Well", "tag": "Well", "position": [10, 0, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Rock", "tag": "Brick", "position": [20, 0, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Bucket", "position": [0, 0, 0], "components": [
          {"type": "RigidBody", "kinematic": true, "gravity": false},
          {"type": "BoxCollider", "isTrigger": true}, {"type": "ExcavatorHand"}],
         "children": [{"name": "Held", "active": false, "components": []}]}]})");
    Step(1);
    GameObject* held = Find("Bucket/Held");
    struct Case {
        float x;
        bool shown;
        int touches;
    };
    for (const Case& c : {Case{20, false, 0}, Case{10, true, 1}, Case{0, true, 1}, Case{10, true, 2}}) {
        SCOPED_TRACE(c.x);
        // Every position differs from the one before, so each return to the well is a new contact.
        Find("Bucket")->transform()->SetPosition({c.x, 0, 0});
        Step(2);
        EXPECT_EQ(held->active(), c.shown);
        EXPECT_EQ(State(Find("Bucket")->Find<ExcavatorHand>(), "n").get<int>(), c.touches);
    }
}

}  // namespace
}  // namespace bm::test
