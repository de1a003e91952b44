// A follower walks up to the player once within range, stops 3 m short of it and then stands idle
// for good; in the air it keeps its way and falls.
#include "../support/HeadlessTest.h"
#include "machines/PlayerFollower.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace bm::test {
namespace {

class PlayerFollowerTest : public HeadlessTest {
protected:
    // A follower at the origin standing on the ground, the player `distance` metres ahead in +z.
    PlayerFollower* Load(float distance, float height = 0) {
        // The ground's box is 1 thick and centred at -0.5, so its top is at y 0. The controller is
        // 2 high and centred at 1, which puts its feet there; height lifts them by that much.
        LoadScene(R"({"scene": "F", "objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
            {"name": "Player", "position": [0, 1, )" +
                  std::to_string(distance) + R"(]},
            {"name": "Visitor", "position": [0, )" +
                  std::to_string(1.0f + height) + R"(, 0], "components": [
                {"type": "CharacterController", "height": 2, "radius": 0.3},
                {"type": "PlayerFollower", "targetPlayer": "Player", "maxForwardSpeed": 0.1}]}]})");
        visitor = Find("Visitor");
        return visitor->Find<PlayerFollower>();
    }
    // Distance over the ground only: the height difference is dropped, so a visitor in the air
    // measures the same.
    float Gap() {
        Vector3 d = Find("Player")->transform()->position() - visitor->transform()->position();
        d.y = 0;
        return d.Magnitude();
    }
    // Reads isNear through the type registry, by its registered name, as JSON.
    bool Near(PlayerFollower* f) { return f->Type()->FindField("isNear")->write(f).get<bool>(); }
    GameObject* visitor = nullptr;
};

TEST_F(PlayerFollowerTest, FromFourMetresItWalksToThreeAndThenStaysIdleForGood) {
    PlayerFollower* f = Load(4);
    RunFor(3);
    EXPECT_LE(Gap(), 3.0f);
    EXPECT_GT(Gap(), 2.5f) << "it stops as soon as it is 3 m or less away";
    EXPECT_TRUE(Near(f));
    // The visitor stands near z 1, so the new gap is about 11 m. That is within the 20 m range, so
    // only the finished arrival keeps it from walking.
    Find("Player")->transform()->SetPosition(Vector3(0, 1, 12));
    RunFor(2);
    EXPECT_GT(Gap(), 8.0f) << "once arrived it never follows again";
}

TEST_F(PlayerFollowerTest, FromTwentyFiveMetresItWaitsUntilThePlayerComesWithinRange) {
    PlayerFollower* f = Load(25);
    RunFor(2);
    EXPECT_NEAR(Gap(), 25, 0.01f);
    EXPECT_FALSE(Near(f));
    // From 25 m to 19 m, just inside the range. Half a second of walking must then close more than
    // 0.1 m.
    Find("Player")->transform()->SetPosition(Vector3(0, 1, 19));
    RunFor(0.5);
    EXPECT_LT(Gap(), 18.9f) << "within 20 m it walks";
    bool logged = false;
    for (auto& l : Log::Lines()) logged |= l.message == "InSide Outer IF";
    EXPECT_TRUE(logged);
}

TEST_F(PlayerFollowerTest, InTheAirItFallsUnderGravity) {
    // The feet start 5 m up, so the fall measured here ends well before the ground.
    Load(15, 5);
    Step(1);
    const float y0 = visitor->transform()->position().y;
    RunFor(0.3);
    EXPECT_LT(visitor->transform()->position().y, y0 - 0.3f) << "20 m/s² for 0.3 s: about 0.9 m";
}

TEST_F(PlayerFollowerTest, WithoutATargetItIsToldOnceAndStands) {
    LoadScene(R"({"scene": "F", "objects": [{"name": "Visitor", "components": [
        {"type": "CharacterController"}, {"type": "PlayerFollower"}]}]})");
    RunFor(1);
    // Counts exact matches over a whole second of frames; a message repeated per frame would push
    // it past 1.
    int told = 0;
    for (auto& l : Log::Lines())
        told += l.message == "PlayerFollower on Visitor: no targetPlayer; it stands where it is";
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace bm::test
