/*
 * Samples hand-made animation tracks at chosen times and checks which malformed ones Valid
 * refuses. Track packs keys into the flat arrays that AnimationTrack holds, and the tests then
 * read them back through SampleVector or SampleRotation. The last test also derives a clip's
 * duration from its tracks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/AnimationClip.h"

namespace bm {
namespace {

// Values are flat: three floats a key for vectors, four for rotations, and three times that for
// cubic splines. Nothing is checked here, so malformed tracks can be built too.
AnimationTrack Track(TrackPath path, Interpolation interp, std::vector<float> times, std::vector<float> values) {
    AnimationTrack t;
    t.path = path;
    t.interpolation = interp;
    t.times = std::move(times);
    t.values = std::move(values);
    return t;
}

TEST(AnimationClipTest, VectorTracksBlendBetweenKeysAndHoldOutsideThem) {
    // The keys are 2 s apart, so t = 1.5 is a quarter of the way and gives (1, -0.5, 2).
    AnimationTrack linear = Track(TrackPath::Translation, Interpolation::Linear, {1, 3}, {0, 0, 0, 4, -2, 8});
    AnimationTrack step = Track(TrackPath::Scale, Interpolation::Step, {1, 3}, {1, 1, 1, 2, 2, 2});
    struct Case {
        float t;
        Vector3 linear, step;
    } cases[] = {
        {0, {0, 0, 0}, {1, 1, 1}},  // before the first key: the first value
        {1.5f, {1, -0.5f, 2}, {1, 1, 1}}, {2.5f, {3, -1.5f, 6}, {1, 1, 1}},
        {3, {4, -2, 8}, {2, 2, 2}},       {10, {4, -2, 8}, {2, 2, 2}},  // after the last key: the last value
    };
    for (const Case& c : cases) {
        Vector3 l = linear.SampleVector(c.t), s = step.SampleVector(c.t);
        EXPECT_NEAR(l.x, c.linear.x, 1e-5f) << c.t;
        EXPECT_NEAR(l.y, c.linear.y, 1e-5f) << c.t;
        EXPECT_NEAR(l.z, c.linear.z, 1e-5f) << c.t;
        EXPECT_FLOAT_EQ(s.x, c.step.x) << c.t;
    }
}

TEST(AnimationClipTest, RotationsSlerpAndCubicSplinesPassThroughTheirKeys) {
    Quaternion a = Quaternion::Identity(), b = Quaternion::AngleAxis(90, Vector3::Up());
    AnimationTrack rot =
        Track(TrackPath::Rotation, Interpolation::Linear, {0, 2}, {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w});
    // Compares the angle between the rotations, since q and -q are the same rotation with
    // different components.
    EXPECT_NEAR(Quaternion::Angle(rot.SampleRotation(1), Quaternion::AngleAxis(45, Vector3::Up())), 0, 0.01f);

    // Zero tangents: the curve eases out of and into its keys, so the middle is the average.
    AnimationTrack cubic = Track(TrackPath::Translation, Interpolation::CubicSpline, {0, 1},
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, /* key 2 */ 0, 0, 0, 2, 4, 6, 0, 0, 0});
    // Each key holds in-tangent, value and out-tangent, nine floats in all, so two keys need
    // eighteen.
    ASSERT_TRUE(cubic.Valid());
    EXPECT_NEAR(cubic.SampleVector(0.5f).y, 2, 1e-5f);
    // With zero tangents the weight is 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 = 0.15625 of
    // the way to 2.
    EXPECT_NEAR(cubic.SampleVector(0.25f).x, 2 * 0.15625f, 1e-5f);
    EXPECT_NEAR(cubic.SampleVector(1).z, 6, 1e-5f);
}

TEST(AnimationClipTest, MalformedTracksAreNotValid) {
    struct Case {
        const char* why;
        AnimationTrack track;
    } cases[] = {
        {"no keys", Track(TrackPath::Translation, Interpolation::Linear, {}, {})},
        {"too few values", Track(TrackPath::Translation, Interpolation::Linear, {0, 1}, {0, 0, 0})},
        {"times not increasing", Track(TrackPath::Scale, Interpolation::Linear, {1, 1}, {1, 1, 1, 1, 1, 1})},
        {"NaN value", Track(TrackPath::Scale, Interpolation::Step, {0}, {1, NAN, 1})},
        {"infinite time", Track(TrackPath::Scale, Interpolation::Step, {INFINITY}, {1, 1, 1})},
        {"rotation keys of three", Track(TrackPath::Rotation, Interpolation::Linear, {0}, {0, 0, 0})},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.track.Valid()) << c.why;
    AnimationClip clip;
    // The first track's last key is at 1 and the second's at 2.5, so the clip lasts as long as its
    // longest track.
    clip.tracks = {cases[1].track, Track(TrackPath::Scale, Interpolation::Step, {0, 2.5f}, {1, 1, 1, 1, 1, 1})};
    clip.UpdateDuration();
    EXPECT_FLOAT_EQ(clip.duration, 2.5f);
}

}  // namespace
}  // namespace bm
