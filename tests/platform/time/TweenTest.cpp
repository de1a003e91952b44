/*
 * Plays tweens frame by frame against a small scene and checks the values they write after a known
 * number of frames. The fixture loads a probe and a box. Each test starts tweens through Tweens,
 * which only registers them, then advances time with Step or RunFor and reads the result back from
 * the probe, the box or a local variable. Sixty steps make one second, so 30 steps are half of a
 * one-second tween. TweenManager is shared by all tweens, and its Count shows whether finished or
 * killed ones have been dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../support/Probe.h"
#include "platform/core/Transform.h"
#include "platform/time/Tween.h"

namespace bm::test {
namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    // The tolerance bounds the length of the difference vector, not each component on its own, and
    // a distance equal to it still passes.
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

class TweenTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        // The box starts away from zero on purpose: x 0.3 shows up a tween that assumes an origin
        // start, and yaw 350 lets a rotation to 10 go either way round.
        LoadScene(R"({"scene": "S", "objects": [
            {"name": "A", "components": [{"type": "Probe"}]},
            {"name": "Box", "position": [0.3, 0, 0], "euler": [0, 350, 0]}]})");
        Step();
        a = ProbeOf("A");
        box = Find("Box")->transform();
    }
    // A float tween on the probe's value.
    Tween& OnValue(float to, float duration) {
        // The lambdas capture this local copy, so they hold the probe's pointer and not the
        // fixture. The same pointer goes in as the tween's target, which is what ends the tween
        // once the probe is destroyed.
        Probe* p = a;
        return Tweens::Float(
            p, [p] { return p->value; }, [p](const float& v) { p->value = v; }, to, duration);
    }
    Probe* a = nullptr;
    Transform* box = nullptr;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadOnScaledTime) {
    Tween& t = OnValue(1, 1);
    EXPECT_EQ(t.GetEase(), Ease::OutQuad);
    EXPECT_FALSE(t.IsRealTime());
    EXPECT_EQ(a->value, 0);  // nothing moves inside the call
    Step(30);
    EXPECT_NEAR(a->value, 0.75f, 1e-3f);  // 1 - (1 - 0.5)^2
    Step(15);
    // 45 of 60 frames have run, so the curve gives 1 - (1 - 0.75)^2 = 0.9375.
    EXPECT_NEAR(a->value, 1 - 0.25f * 0.25f, 1e-3f);
    Step(15);
    EXPECT_EQ(a->value, 1.0f);  // exactly the end value
    EXPECT_EQ(TweenManager::Get().Count(), 0u);
}

TEST_F(TweenTest, OtherEasesFollowTheirCurve) {
    OnValue(10, 1).SetEase(Ease::Linear);
    Step(15);
    // A quarter of the way on a straight line: 10 * 15/60 = 2.5.
    EXPECT_NEAR(a->value, 2.5f, 1e-3f);
    // The linear tween has 45 frames left. Without this it would keep writing to the same value as
    // the next tween.
    TweenManager::Get().Clear();
    a->value = 0;
    OnValue(10, 1).SetEase(Ease::InQuad);
    Step(30);
    // InQuad reaches the same 2.5 only at the halfway frame: 10 * 0.5^2.
    EXPECT_NEAR(a->value, 2.5f, 1e-3f);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayEnds) {
    bool done = false;
    OnValue(10, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    RunFor(0.25);
    EXPECT_EQ(a->value, 0);
    a->value = 5;  // changed during the delay: the tween starts from here
    RunFor(0.25);
    // The tolerance allows one frame of progress, as going from 5 to 10 in 60 frames moves about
    // 0.083 a frame.
    EXPECT_NEAR(a->value, 5, 0.1f);
    RunFor(0.5);
    // Halfway from 5 to 10. A start value taken at the call would give 5 here, halfway from 0 to
    // 10.
    EXPECT_NEAR(a->value, 7.5f, 1e-2f);
    EXPECT_FALSE(done);
    RunFor(0.5);
    EXPECT_EQ(a->value, 10);
    EXPECT_TRUE(done);

    // The same holds for a transform tween: the start is where the object is after the delay.
    Tweens::LocalMove(box, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    RunFor(0.25);
    box->SetLocalPosition({6, 0, 0});
    // The first 0.25 s uses up the delay and the other 0.5 s is half the move, so x goes from 6 to
    // 8. Starting from the old x of 0.3 would give about 5.15.
    RunFor(0.75);
    EXPECT_TRUE(Near(box->localPosition(), {8, 0, 0}, 0.05f));
}

TEST_F(TweenTest, AZeroDurationTweenCompletesAtTheNextUpdateNotInsideTheCall) {
    int completions = 0;
    OnValue(4, 0).OnComplete([&] {
        ++completions;
        // One made inside a completion waits for the next update as well.
        OnValue(9, 0).OnComplete([&] { ++completions; });
    });
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(completions, 0);
    Step();
    EXPECT_EQ(a->value, 4);
    EXPECT_EQ(completions, 1);
    Step();
    EXPECT_EQ(a->value, 9);
    EXPECT_EQ(completions, 2);
    // Further frames must not run either completion again.
    Step(3);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, RealTimeTweensRunWhilePausedAndScaledOnesStandStill) {
    float paused = 0, real = 0;
    Tweens::Float(
        a, [&] { return paused; }, [&](const float& v) { paused = v; }, 1, 1);
    // This one differs from the tween above only in SetUpdate(true), which puts it on unscaled
    // time.
    Tweens::Float(
        a, [&] { return real; }, [&](const float& v) { real = v; }, 1, 1)
        .SetUpdate(true);
    Tween& timer = Tweens::Timer(a, 0.5f);
    bool rang = false;
    timer.OnComplete([&] { rang = true; });
    Time::timeScale = 0;
    RunFor(2);
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(rang);
    EXPECT_EQ(real, 1);
    Time::timeScale = 2;
    // RunFor counts unscaled time, so 0.25 s at double speed is 0.5 s of game time: just enough
    // for the timer, and half of the paused tween.
    RunFor(0.25);
    EXPECT_TRUE(rang);
    EXPECT_NEAR(paused, 1 - 0.25f, 1e-3f);  // half of the duration in game time
}

TEST_F(TweenTest, ATweenWhoseTargetIsGoneEndsSilently) {
    float seen = 0;
    int sets = 0;
    bool done = false;
    // The value lives in a local, so the getter and setter would still work after the probe is
    // gone. Only the target check can stop this tween.
    Tweens::Float(
        a, [&] { return seen; },
        [&](const float& v) {
            seen = v;
            ++sets;
        },
        1, 1)
        .OnComplete([&] { done = true; });
    Tweens::Move(box, {5, 5, 5}, 1).OnComplete([&] { done = true; });
    Step(10);
    Destroy(a->gameObject());
    Destroy(box->gameObject());
    Step();  // the objects are removed at the end of this frame
    // Counted after the removal frame, because the setter may still run during that frame.
    int setsAtRemoval = sets;
    Log::Clear();
    RunFor(2);
    EXPECT_EQ(sets, setsAtRemoval);
    EXPECT_FALSE(done);
    EXPECT_EQ(TweenManager::Get().Count(), 0u);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(TweenTest, KillStopsOrJumpsToTheEnd) {
    int done = 0;
    Tween& t = OnValue(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Step(30);
    // At 30 of 60 frames the tween is still running, so the reference is used before the tween
    // ends.
    t.Kill();
    float at = a->value;
    Step(60);
    EXPECT_EQ(a->value, at);
    EXPECT_EQ(done, 0);

    OnValue(20, 1).OnComplete([&] { ++done; });
    Tweens::Scale(box, {3, 3, 3}, 1).SetDelay(5);
    Step(5);
    // Passing true finishes the tween on the spot: the end value is written and the completion
    // runs before the next step. It holds for the box as well, whose tween is still inside its 5 s
    // delay.
    TweenManager::Get().KillTweensOf(a, true);
    TweenManager::Get().KillTweensOf(box, true);
    EXPECT_EQ(a->value, 20);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Near(box->localScale(), {3, 3, 3}));
    Step();
    EXPECT_EQ(TweenManager::Get().Count(), 0u);
}

// One row of the table below. make starts a one-second tween and returns it, so that the loop can
// set the ease; the two checks run after 30 and 60 frames.
struct KindCase {
    const char* name;
    std::function<Tween&(Transform*)> make;
    std::function<bool(Transform*)> halfway;  // checked after half the (linear) duration
    std::function<bool(Transform*)> end;
};

TEST_F(TweenTest, TransformTweensReachTheirEndValues) {
    auto pos = [](Transform* t) { return t->position(); };
    const KindCase cases[] = {
        {"move",
         [](Transform* t) -> Tween& {
             return Tweens::Move(t, {2.3f, 2, 0}, 1);
         },
         [&](Transform* t) {
             return Near(pos(t), {1.3f, 1, 0});
         },
         [&](Transform* t) {
             return Near(pos(t), {2.3f, 2, 0});
         }},
        {"move one axis", [](Transform* t) -> Tween& { return Tweens::MoveAxis(t, 1, 4, 1); },
         [&](Transform* t) {
             return Near(pos(t), {0.3f, 2, 0});
         },
         [&](Transform* t) {
             return Near(pos(t), {0.3f, 4, 0});
         }},
        {"local move one axis", [](Transform* t) -> Tween& { return Tweens::LocalMoveAxis(t, 2, -2, 1); },
         [](Transform* t) {
             return Near(t->localPosition(), {0.3f, 0, -1});
         },
         [](Transform* t) {
             return Near(t->localPosition(), {0.3f, 0, -2});
         }},
        {"scale",
         [](Transform* t) -> Tween& {
             return Tweens::Scale(t, {3, 3, 3}, 1);
         },
         [](Transform* t) {
             return Near(t->localScale(), {2, 2, 2});
         },
         [](Transform* t) {
             return Near(t->localScale(), {3, 3, 3});
         }},
        {"scale one axis", [](Transform* t) -> Tween& { return Tweens::ScaleAxis(t, 0, 0, 1); },
         [](Transform* t) {
             return Near(t->localScale(), {0.5f, 1, 1});
         },
         [](Transform* t) {
             return Near(t->localScale(), {0, 1, 1});
         }},
        // From yaw 350 to 10 the short way passes 0; angle by angle it sweeps back through 180.
        {"rotate the short way",
         [](Transform* t) -> Tween& {
             // The start is 350 and the short way adds 20 degrees, so halfway is 360. WrapAngle180
             // lets 359.98 and 0.02 both count as close to 0.
             return Tweens::Rotate(t, {0, 10, 0}, 1);
         },
         [](Transform* t) { return std::fabs(WrapAngle180(t->euler().y)) < 0.05f; },
         [](Transform* t) { return std::fabs(WrapAngle180(t->euler().y - 10)) < 0.05f; }},
        {"rotate angle by angle",
         [](Transform* t) -> Tween& {
             // With false the yaw number itself is blended: (350 + 10) / 2 = 180.
             return Tweens::LocalRotate(t, {0, 10, 0}, 1, false);
         },
         [](Transform* t) { return std::fabs(WrapAngle180(t->localEuler().y - 180)) < 0.05f; },
         [](Transform* t) { return std::fabs(WrapAngle180(t->localEuler().y - 10)) < 0.05f; }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same pose, because the one before leaves the box at its end
        // values.
        box->SetLocalPosition({0.3f, 0, 0});
        box->SetLocalEuler({0, 350, 0});
        box->SetLocalScale({1, 1, 1});
        // The halfway checks need a linear ease; the default OutQuad would already be at 0.75
        // after 30 frames.
        c.make(box).SetEase(Ease::Linear);
        Step(30);
        EXPECT_TRUE(c.halfway(box));
        Step(30);
        EXPECT_TRUE(c.end(box));
        EXPECT_EQ(TweenManager::Get().Count(), 0u);
    }
}

TEST_F(TweenTest, ColourTweensBlendEveryChannel) {
    Color c{1, 0, 0, 1};
    Tweens::ColorTo(
        a, [&] { return c; }, [&](const Color& v) { c = v; }, Color{0, 1, 0, 0}, 1)
        .SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

// One set of shake settings. The step limit and the reach limit in the test are worked out from
// these numbers.
struct ShakeCase {
    const char* name;
    float duration, strength;
    int vibrato;
    bool snapping, fadeOut;
};

TEST_F(TweenTest, AShakeMovesSmoothlyAroundItsOriginAndEndsThere) {
    const ShakeCase cases[] = {
        {"default", 1, 1, 10, false, true},
        {"no fade-out", 1, 1, 10, false, false},
        {"few shakes", 0.5f, 2, 2, false, false},
        {"snapping", 1, 3, 10, true, false},
    };
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 origin{0.3f, 1.6f, -2.2f};  // not on whole units
        box->SetLocalPosition(origin);
        // The completion captures this counter by reference, which holds because the shake ends
        // within the same pass of the loop.
        int completions = 0;
        Tweens::ShakePosition(box, c.duration, c.strength, c.vibrato, 90, c.snapping, c.fadeOut).OnComplete([&] {
            ++completions;
        });
        // Each stretch between two shake points takes several frames, so no frame may jump by
        // more than a share of the widest swing (twice the strength); snapping adds a unit each way.
        int frames = static_cast<int>(std::round(c.duration / kDt));
        // For the default case this is 60 / (10 + 1), about 5.5 frames a stretch. For "few shakes"
        // it is 30 / (1 + 1) = 15.
        float segmentFrames = frames / (std::round(c.vibrato * c.duration) + 1);
        // The factor 1.5 leaves room for frames faster than the average. The default case allows
        // about 0.55 a frame, "few shakes" 0.4.
        float maxStep = 2 * c.strength / segmentFrames * 1.5f + (c.snapping ? 2.0f : 0.0f);
        Vector3 prev = box->localPosition();
        float farthest = 0;
        for (int i = 0; i < frames; ++i) {
            Step();
            Vector3 p = box->localPosition();
            EXPECT_LE(Vector3::Distance(p, prev), maxStep) << "frame " << i;
            farthest = std::max(farthest, Vector3::Distance(p, origin));
            prev = p;
        }
        // A lower bound as well, since a shake that hardly moved would pass the step limit.
        EXPECT_GT(farthest, c.strength * 0.3f);
        EXPECT_LE(farthest, c.strength + (c.snapping ? 1.0f : 1e-3f));
        EXPECT_EQ(completions, 1);
        // A position left snapped to whole units would have x 0 instead of 0.3 and fail here.
        EXPECT_TRUE(Near(box->localPosition(), origin, 1e-5f));
        EXPECT_EQ(TweenManager::Get().Count(), 0u);
    }
}

}  // namespace
}  // namespace bm::test
