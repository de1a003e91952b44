// LookAt faces its target every frame, and leaves the rotation alone without one.
#include "../support/HeadlessTest.h"
#include "machines/LookAt.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

class LookAtTest : public HeadlessTest {};

// The head stays at the origin, so the direction to the target is simply the target's position,
// normalised.
TEST_F(LookAtTest, FacesItsTargetAndWithoutOneKeepsItsRotation) {
    LoadScene(R"({"scene": "L", "objects": [{"name": "Target", "position": [10, 0, 0]},
        {"name": "Head", "euler": [0, 30, 0], "components": [{"type": "LookAt"}]}]})");
    Transform* head = Find("Head")->transform();
    Step(2);
    EXPECT_NEAR(head->euler().y, 30, 1e-3f);
    // Assigned only after the idle frames. The next frame turns forward to (1, 0, 0).
    head->gameObject()->Find<LookAt>()->AssigningLookAtObj(Find("Target"));
    Step(1);
    EXPECT_NEAR(head->forward().x, 1, 1e-4f);
    // Moved without a new assignment, so the position must be read again.
    Find("Target")->transform()->SetPosition(Vector3(0, 0, -5));
    Step(1);
    EXPECT_NEAR(head->forward().z, -1, 1e-4f);
}

}  // namespace
}  // namespace bm::test
