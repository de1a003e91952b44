// The well's offered brick shows its arrow; a brick not offered, taken, or held by the finger does not.
#include "../support/HeadlessTest.h"
#include "platform/physics/BoxCollider.h"
#include "tasks/OfferedMark.h"

namespace bm::test {
namespace {

// The collider starts switched off and the arrow inactive, so the scene begins with nothing
// offered. The mark is given by its path from the scene's root.
const char* kTrayScene = R"({ "scene": "Tray", "objects": [
  { "name": "Brick", "tag": "Brick", "components": [ { "type": "BoxCollider", "enabled": false },
      { "type": "OfferedMark", "mark": "Brick/Ready" } ],
    "children": [ { "name": "Ready", "active": false } ] } ] })";

class OfferedMarkTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kTrayScene);
        Step(1);
    }
};

TEST_F(OfferedMarkTest, TheArrowShowsWhileTheBrickIsOfferedAndStillABrick) {
    struct Case {
        bool collider;
        const char* tag;
        bool shown;
    } cases[] = {{false, "Brick", false}, {true, "Brick", true}, {true, "Untagged", false}, {false, "Untagged", false}};
    // The rows cover the four combinations of collider and tag on one loaded scene, so they also
    // test the changes between them: from the second row to the third the collider stays on and
    // the tag alone hides the arrow.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.collider ? " with its collider" : " without"));
        Find("Brick")->Find<BoxCollider>()->SetEnabled(c.collider);
        Find("Brick")->tag = c.tag;
        Step(1);
        EXPECT_EQ(Find("Brick/Ready")->active(), c.shown);
    }
}

}  // namespace
}  // namespace bm::test
