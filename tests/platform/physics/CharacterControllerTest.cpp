#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"

namespace bm::test {
namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    // A walker standing on flat ground, a wall across +z at z = 5 (face at 4.5) and a trigger pad.
    void SetUp() override {
        PhysicsTest::SetUp();
        LoadScene(R"({"scene": "W", "objects": [
            {"name": "Ground", "components": [{"type": "HeightFieldCollider"}]},
            {"name": "Wall", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [20, 2, 1]}]},
            {"name": "Pad", "position": [-3, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
                                                                   {"type": "PhysicsProbe"}]},
            {"name": "Walker", "position": [0, 3, 0], "components": [
                {"type": "CharacterController", "radius": 0.5, "height": 2, "center": [0, 1, 0]}]}]})");
        walker = Find("Walker")->Find<CharacterController>();
    }
    Vector3 Pos() { return walker->transform()->position(); }
    CharacterController* walker = nullptr;
};

TEST_F(CharacterControllerTest, FallsOntoTheGroundAndReportsStandingOnIt) {
    EXPECT_FALSE(walker->isGrounded());
    for (int i = 0; i < 120; ++i) {
        walker->SimpleMove({0, 0, 0});
        Step(1);
    }
    EXPECT_TRUE(walker->isGrounded());
    EXPECT_NEAR(Pos().y, 0, 0.1f);
}

TEST_F(CharacterControllerTest, StopsAtAWallAndSlidesAlongIt) {
    walker->transform()->SetPosition({0, 0.05f, 0});
    // Straight at the wall: stops with the capsule's side at the wall's face, at most a skin's
    // width into it.
    CollisionFlags hit = walker->Move({0, 0, 10});
    EXPECT_TRUE(hit.sides);
    EXPECT_NEAR(Pos().z + walker->radius, 4.5f, walker->skinWidth + 0.01f);
    // At an angle into the wall: the part across the wall is kept.
    walker->transform()->SetPosition({0, 0.05f, 3});
    walker->Move({4, 0, 4});
    EXPECT_NEAR(Pos().x, 4.0f, 0.15f);
    EXPECT_NEAR(Pos().z + walker->radius, 4.5f, walker->skinWidth + 0.01f);
    // Moving down onto the ground stops on it and grounds the walker.
    walker->transform()->SetPosition({0, 1, 0});
    EXPECT_TRUE(walker->Move({0, -5, 0}).below);
    EXPECT_TRUE(walker->isGrounded());
    EXPECT_NEAR(Pos().y, 0, 0.1f);
}

TEST_F(CharacterControllerTest, WalksThroughTriggersAndTheyNoticeIt) {
    walker->transform()->SetPosition({0, 0.05f, 0});
    for (int i = 0; i < 20; ++i) {
        walker->Move({-0.25f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(Pos().x, -5.0f, 0.01f);  // nothing stopped it
    EXPECT_EQ(CountOf("Pad", "Enter"), 1);
    EXPECT_EQ(CountOf("Pad", "Exit"), 1);
}

TEST_F(CharacterControllerTest, ClimbsALedgeBelowItsStepOffsetButNotOneAbove) {
    // Two ledges ahead of walkers on flat ground: 0.28 m (under the 0.3 m step offset) and 0.45 m.
    struct Case {
        float ledge;
        bool climbs;
    } cases[] = {{0.28f, true}, {0.45f, false}};
    for (const Case& c : cases) {
        Engine::ResetWorld();
        LoadScene(R"({"scene": "S", "objects": [
            {"name": "Ground", "components": [{"type": "HeightFieldCollider"}]},
            {"name": "Ledge", "position": [0, )" +
                  std::to_string(c.ledge / 2) + R"(, 3], "components": [{"type": "BoxCollider", "size": [6, )" +
                  std::to_string(c.ledge) + R"(, 2]}]},
            {"name": "Walker", "position": [0, 0.02, -1], "components": [
                {"type": "CharacterController", "radius": 0.5, "height": 2, "center": [0, 1, 0], "stepOffset": 0.3}]}]})");
        walker = Find("Walker")->Find<CharacterController>();
        float ground = 0;
        for (int i = 0; i < 120; ++i) {  // 2 s at 2 m/s towards the ledge (its face at z = 2)
            walker->SimpleMove({0, 0, 2});
            Step(1);
            if (i == 40) ground = Pos().y;  // standing height on flat ground, before the ledge
        }
        if (c.climbs) {
            EXPECT_NEAR(Pos().y - ground, c.ledge, 0.02f) << c.ledge;
            EXPECT_GT(Pos().z, 2.2f) << c.ledge;
            EXPECT_TRUE(walker->isGrounded()) << c.ledge;
        } else {
            EXPECT_NEAR(Pos().y, ground, 0.02f) << c.ledge;
            EXPECT_NEAR(Pos().z + walker->radius, 2, walker->skinWidth + 0.02f) << c.ledge;
        }
    }
}

}  // namespace
}  // namespace bm::test
