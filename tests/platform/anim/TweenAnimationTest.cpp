#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/anim/TweenAnimation.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// A brick's offer animation: rise by 1 (relative, linear, 0.5 s), wait 0.25 s, grow to 2 (0.5 s);
// when it ends the marker is switched off.
constexpr const char* kBrick = R"({"scene": "B", "objects": [
    {"name": "Marker"},
    {"name": "Brick", "position": [3, 0, 0], "components": [{"type": "TweenAnimation", "steps": [
        {"kind": "LocalMove", "to": [0, 1, 0], "relative": true, "duration": 0.5, "ease": "Linear"},
        {"kind": "Scale", "to": [2, 2, 2], "delay": 0.25, "duration": 0.5, "ease": "Linear"}],
     "onComplete": [{"target": "Marker", "component": "GameObject", "call": "SetActive", "arg": false}]}]}]})";

class TweenAnimationTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kBrick);
        brick = Find("Brick")->transform();
        anim = Find("Brick")->Find<TweenAnimation>();
    }
    Transform* brick = nullptr;
    TweenAnimation* anim = nullptr;
};

TEST_F(TweenAnimationTest, StepsPlayOneAfterAnotherOnRequestAndReportTheEnd) {
    Step(30);
    EXPECT_FLOAT_EQ(brick->localPosition().y, 0);  // nothing until asked
    EXPECT_FLOAT_EQ(anim->TotalDuration(), 1.25f);
    anim->Play();
    RunFor(0.25);
    EXPECT_NEAR(brick->localPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(brick->localPosition().x, 3, 1e-5f);  // relative to where it stood
    RunFor(0.5);                                      // 0.75 s: moved, the scale step just starting
    EXPECT_NEAR(brick->localPosition().y, 1, 1e-5f);
    EXPECT_NEAR(brick->localScale().x, 1, 1e-3f);
    RunFor(0.25);
    EXPECT_NEAR(brick->localScale().x, 1.5f, 1e-3f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_TRUE(Find("Marker")->active());
    RunFor(0.3);
    EXPECT_FLOAT_EQ(brick->localScale().y, 2);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FALSE(Find("Marker")->active());

    // Played again: the relative rise starts from where the first one ended.
    anim->Play();
    RunFor(1.3);
    EXPECT_NEAR(brick->localPosition().y, 2, 1e-5f);
}

TEST_F(TweenAnimationTest, StopHoldsTheObjectWhereItIs) {
    anim->Play();
    RunFor(0.25);
    anim->Stop();
    float y = brick->localPosition().y;
    RunFor(1.5);
    EXPECT_FLOAT_EQ(brick->localPosition().y, y);
    EXPECT_FLOAT_EQ(brick->localScale().x, 1);
    EXPECT_TRUE(Find("Marker")->active());  // a stopped sequence does not report an end
}

TEST_F(TweenAnimationTest, RotationsTurnTheShortestWayOrByTheGivenAngles) {
    anim->steps = {{TweenKind::LocalRotate, {0, 270, 0}, 1, 0, Ease::Linear, false}};
    anim->Play();
    RunFor(0.5);
    EXPECT_NEAR(brick->localEuler().y, 315, 1e-2f);  // -45: the short way round
    RunFor(0.6);
    anim->steps = {{TweenKind::Rotate, {0, 180, 0}, 1, 0, Ease::Linear, true}};
    anim->Play();
    RunFor(0.5);
    EXPECT_NEAR(Quaternion::Angle(brick->rotation(), Quaternion::Identity()), 0, 0.05f);  // 270 + 90
}

}  // namespace
}  // namespace bm::test
