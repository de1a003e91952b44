// Track scrolling: the texture offset is game time times the vehicle's world z speed, worked out
// afresh each frame rather than added up.
#include "../support/HeadlessTest.h"
#include "machines/ExcavatorBeltMoving.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace bm::test {
namespace {

class ExcavatorBeltMovingTest : public HeadlessTest {};

TEST_F(ExcavatorBeltMovingTest, OffsetIsGameTimeTimesWorldZSpeed) {
    LoadScene(R"({"scene": "T", "objects": [
        {"name": "Vehicle", "components": [{"type": "RigidBody", "gravity": false}], "children": [
          {"name": "Track", "components": [{"type": "MeshRenderer", "shape": "box", "materials": [{"color": [1, 1, 1, 1]}]},
            {"type": "ExcavatorBeltMoving", "rccRB": {"ref": "Vehicle", "component": "RigidBody"}}]}]}]})");
    Step(1);
    auto* rb = Find("Vehicle")->Find<RigidBody>();
    auto* track = Find("Vehicle/Track")->Find<MeshRenderer>();
    struct Case {
        Vector3 velocity;
        float zSpeed;  // the part of the velocity that scrolls the track
    };
    for (const Case& c : {Case{{0, 0, 2}, 2}, Case{{3, 0, 0}, 0}, Case{{1, 0, -0.5f}, -0.5f}, Case{{0, 0, 2}, 2}}) {
        rb->SetVelocity(c.velocity);
        Step(20);
        SCOPED_TRACE(c.zSpeed);
        EXPECT_NEAR(track->material()->GetTextureOffset("_MainTex").x, float(Time::time) * rb->velocity().z, 1e-3);
        EXPECT_NEAR(rb->velocity().z, c.zSpeed, 1e-3);
        EXPECT_EQ(track->material()->GetTextureOffset("_MainTex").y, 0);
    }
}

}  // namespace
}  // namespace bm::test
