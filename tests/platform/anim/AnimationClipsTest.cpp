#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/anim/AnimationClips.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// A door whose "Swing" turns its hinge's x position from 0 to 2 over 1 s; "Shut" holds it at -1.
constexpr const char* kDoor = R"({"scene": "D", "objects": [{"name": "Door", "components": [{"type": "AnimationClips",
    "clip": {"name": "Swing", "tracks": [{"node": "Hinge", "times": [0, 1], "values": [[0, 0, 0], [2, 0, 0]]}]},
    "clips": [{"name": "Shut", "tracks": [{"node": "Hinge", "times": [0], "values": [[-1, 0, 0]]}]}],
    "wrapMode": "Loop"}], "children": [{"name": "Hinge"}]}]})";

class AnimationClipsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kDoor);
        clips = Find("Door")->Find<AnimationClips>();
        hinge = Find("Door/Hinge")->transform();
    }
    float X() { return hinge->localPosition().x; }
    AnimationClips* clips = nullptr;
    Transform* hinge = nullptr;
};

TEST_F(AnimationClipsTest, PlaysTheDefaultClipLoopingOrOnceOnGameTime) {
    Step(30);  // plays by itself from the start
    EXPECT_TRUE(clips->IsPlaying());
    EXPECT_EQ(clips->Current(), "Swing");
    EXPECT_NEAR(X(), 1, 1e-3f);
    Step(45);  // 1.25 s: wrapped round
    EXPECT_NEAR(X(), 0.5f, 1e-3f);
    // Played again while playing, it goes on rather than starting over.
    clips->Play();
    Step(15);
    EXPECT_NEAR(X(), 1, 1e-3f);

    clips->wrapMode = WrapMode::Once;
    Step(60);
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_FLOAT_EQ(X(), 2);  // stopped on the last key
    Time::timeScale = 0;
    clips->Play();  // a finished clip starts over, and stands still in a pause
    Step(20);
    EXPECT_FLOAT_EQ(X(), 0);
    Time::timeScale = 1;
}

TEST_F(AnimationClipsTest, PlaysClipsByNameAndRefusesUnknownOnes) {
    EXPECT_TRUE(clips->Play("Shut"));
    Step(1);
    EXPECT_EQ(clips->Current(), "Shut");
    EXPECT_FLOAT_EQ(X(), -1);
    EXPECT_FALSE(clips->Play("Slam"));
    EXPECT_TRUE(Log::Contains("no clip \"Slam\""));
    EXPECT_EQ(clips->Current(), "Shut");
    EXPECT_TRUE(clips->Play(""));  // the default clip
    EXPECT_EQ(clips->Current(), "Swing");
}

}  // namespace
}  // namespace bm::test
