// Wheels turn a fixed angle per frame about their chosen local axes, x then y then z.
#include "../support/HeadlessTest.h"
#include "machines/WheelMover.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace bm::test {
namespace {

class WheelMoverTest : public HeadlessTest {};

TEST_F(WheelMoverTest, TurnsPerFrameAboutTheChosenAxesInTheOrderXYZ) {
    struct Case {
        const char* axes;
        Quaternion perFrame;
    } cases[] = {
        {R"("X": false)", Quaternion::Identity()},
        {R"("Y": true)", Quaternion::Euler(0, 20, 0)},
        {R"("X": true, "Y": true, "Z": true)",
         Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 20, 0) * Quaternion::Euler(0, 0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axes);
        LoadScene(std::string(R"({"scene": "W", "objects": [{"name": "Wheel", "components": [
            {"type": "WheelMover", "turnSpeed": 10, "direction": 2, )") +
                  c.axes + "}]}]}");
        Transform* t = Find("Wheel")->transform();
        Step(1);
        EXPECT_GT(Quaternion::Dot(t->localRotation(), c.perFrame), 0.99999f);
        Step(1, 0.5f);  // a long frame turns no further than a short one
        EXPECT_GT(std::fabs(Quaternion::Dot(t->localRotation(), c.perFrame * c.perFrame)), 0.99999f);
    }
}

}  // namespace
}  // namespace bm::test
