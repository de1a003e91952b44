// The draggable brick: its orbit and spin while free, the way back after an undelivered release,
// and the fall that ends it.
#include <cmath>

#include "../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "tasks/Planet.h"

namespace bm::test {
namespace {

// The tray stands at x = 5, away from the origin, so an orbit about the world origin would fail;
// the brick's local offset of 2 is the radius the tests measure.
const char* kTray = R"({ "scene": "Tray", "objects": [
  { "name": "Tray", "position": [5, 0, 0], "children": [
    { "name": "Brick", "position": [2, 0, 0], "components": [ { "type": "Planet", "Speed": 40, "RotationSpeed": 90 } ] } ] } ] })";

class PlanetTest : public HeadlessTest {
protected:
    // Steps once before clearing the log, so entries 0 and 1 in a test come from its own actions
    // and not from loading.
    Planet* Load() {
        LoadScene(kTray);
        Step(1);
        Log::Clear();
        return Find("Tray/Brick")->Find<Planet>();
    }
    Transform* Brick() { return Find("Tray/Brick")->transform(); }
};

TEST_F(PlanetTest, AFreeBrickCirclesItsParentSlowerFartherOutAndSpins) {
    Load();
    const Vector3 start = Brick()->localPosition();
    const float spin = Brick()->localEuler().z;
    RunFor(1);
    const Vector3 now = Brick()->localPosition();
    EXPECT_NEAR(now.Magnitude(), 2, 1e-3) << "it keeps its distance";
    // 40 / 2² = 10 degrees a second about the vertical.
    const float turned = std::atan2(start.x * now.z - start.z * now.x, start.x * now.x + start.z * now.z) * 57.29578f;
    // The angle's sign depends on the direction of travel, which is left open, so only its size is
    // compared.
    EXPECT_NEAR(std::fabs(turned), 10, 0.3);
    EXPECT_NEAR(Brick()->localEuler().z - spin, 90, 0.5) << "and spins about its own z";
}

TEST_F(PlanetTest, AnUndeliveredReleaseGoesBackInOneSecondAndFreesAHeldBrick) {
    Planet* p = Load();
    // With no orbital speed the brick's place stays (2, 0, 0), a fixed point to measure the return
    // against.
    p->Speed = 0;
    p->status = PlanetStatus::Manual;
    p->PointerPressed({});
    Brick()->SetLocalPosition({2, 0, 4});
    p->PointerReleased({});
    EXPECT_EQ(p->status, PlanetStatus::Free);
    RunFor(0.5);
    EXPECT_NEAR(Brick()->localPosition().z, 2, 0.1) << "linear: half way at half the time";
    // Brings the total to 1.1 s, just past the one-second return.
    RunFor(0.6);
    EXPECT_NEAR((Brick()->localPosition() - Vector3(2, 0, 0)).Magnitude(), 0, 1e-3);
    EXPECT_GE(Log::Lines().size(), 2u);
    EXPECT_EQ(Log::Lines()[0].message, "---Drag Start");
    EXPECT_EQ(Log::Lines()[1].message, "---Drag End");
}

TEST_F(PlanetTest, AFallingBrickShrinksIntoItsParentAndIsGone) {
    Planet* p = Load();
    p->Fall();
    Step(10);
    // Each step multiplies the scale by 0.99, so ten steps leave about 0.904.
    EXPECT_NEAR(Brick()->localScale().x, std::pow(0.99f, 10), 1e-3);
    EXPECT_LT(Brick()->localPosition().Magnitude(), 2);
    RunFor(10);
    EXPECT_EQ(Find("Tray/Brick"), nullptr);
    bool said = false;
    // Searches the whole log, as the line's position in it is not part of the check.
    for (const auto& line : Log::Lines()) said |= line.message == "Animation Ending Here";
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace bm::test
