/*
 * Checks the quaternion, vector, angle-wrapping and easing functions against worked values and
 * against each other. Most tests run a table of cases through one function and label each case, so
 * that a failure names its input. Rotations are compared by the angle between them, because one
 * rotation can be written as several quaternions or angle triples; those checks are therefore only
 * as good as Quaternion::Angle, which has a test of its own. Angles are in degrees, the axes are
 * left-handed, and Euler angles turn about z first, then x, then y. The tests share only constants
 * and helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "platform/math/Ease.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {
namespace {

// Bounds the length of the difference between two vectors, not each component by itself.
constexpr float kVecTol = 1e-4f;

::testing::AssertionResult VecNear(const Vector3& actual, const Vector3& expected, float tol = kVecTol) {
    // The test is written as "near enough succeeds", so a NaN distance, which compares false with
    // everything, ends up as a failure.
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Same rotation (q and -q count as equal), within `tolDeg` degrees.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 0.01f) {
    // Counting q and -q as equal is left to Quaternion::Angle; AngleBetweenRotations checks that
    // it does so. As in VecNear, a NaN angle fails.
    float angle = Quaternion::Angle(a, b);
    if (angle <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y
                                         << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
                                         << ", " << b.w << ")";
}

// Used for failure labels. std::to_string prints six decimals, so two vectors that differ by less
// than that look the same in the output.
std::string Str(const Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// ---------------------------------------------------------------------------------------------
// Euler angles

struct EulerCase {
    // The angles given to Euler, in degrees; they may lie outside one turn or pitch past the
    // vertical.
    Vector3 set;
    // What ToEuler should return: each angle in [0, 360), with x no further than 90 degrees from
    // level.
    Vector3 readBack;
};

TEST(QuaternionEuler, ReadsBackInCanonicalRanges) {
    // Whole turns drop out: (370, -370, 725) becomes 370 - 360 = 10, -370 + 720 = 350 and 725 -
    // 720 = 5. When locked, only one combination of y and z can be told apart: looking straight
    // down it is y - z, so (90, 30, 20) gives y = 10, and straight up it is y + z, so (-90, 30,
    // 20) gives y = 50.
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -30, 0}, {0, 330, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{-20, -30, -40}, {340, 330, 320}},
        {{370, -370, 725}, {10, 350, 5}},
        // Pitch beyond the vertical reads back as the equivalent (180 - x, y + 180, z + 180).
        {{100, 0, 0}, {80, 180, 180}},
        {{135, 20, 10}, {45, 200, 190}},
        {{-100, 0, 0}, {280, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{270, 10, 0}, {270, 10, 0}},
        // Gimbal lock: the heading goes entirely into y, z reads 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        // Close to the pole but not locked: still exact.
        {{89.5f, 40, 10}, {89.5f, 40, 10}},
    };
    for (const EulerCase& c : cases) {
        Vector3 got = Quaternion::Euler(c.set).ToEuler();
        SCOPED_TRACE("Euler" + Str(c.set) + " read back " + Str(got));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(got[i], 0.0f);
            EXPECT_LT(got[i], 360.0f);
            // The difference is wrapped before it is compared, so a value just below 360 counts as
            // close to 0: 359.999 against 0 wraps to -0.001, which is within the tolerance.
            EXPECT_NEAR(WrapAngle180(got[i] - c.readBack[i]), 0.0f, 2e-3f) << "axis " << i;
        }
    }
}

// Compares rotations, not angles, since the input triple is often not the canonical one: (100, 0,
// 0) comes back as (80, 180, 180) and still has to rebuild the same quaternion.
TEST(QuaternionEuler, ReadBackRebuildsTheSameRotationEverywhere) {
    // A coarse sweep plus pitches right around the poles, where the read-back is least stable.
    const float pitches[] = {-179,  -135,    -90.1f, -90,     -89.99f, -45, -10, 0,  37,
                             89.9f, 89.999f, 90,     90.001f, 90.1f,   120, 179, 270};
    const float yaws[] = {-170, -60, 0, 45, 133, 359};
    const float rolls[] = {-120, -5, 0, 30, 181};
    // Each pitch meets each yaw and roll, 17 * 6 * 5 = 510 combinations, so the poles are also
    // tried with a heading and a roll that have to be merged.
    for (float x : pitches)
        for (float y : yaws)
            for (float z : rolls) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.ToEuler();
                SCOPED_TRACE("Euler" + Str({x, y, z}) + " read back " + Str(e));
                // Pitches strictly between 90 and 270 would be upside down; those rotations must
                // be reported through y and z instead.
                EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                }
                // The limit is wider than the helper's default because the sweep includes pitches
                // such as 89.999 and 90.001, where rounding weighs most on the read-back.
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f));
            }
}

TEST(QuaternionEuler, ToleratesNonUnitAndZeroQuaternions) {
    Quaternion q = Quaternion::Euler(30, 45, 60);
    // Length 3 instead of 1. ToEuler has to allow for the length, or its sines and cosines would
    // come out too large.
    Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    EXPECT_TRUE(VecNear(scaled.ToEuler(), {30, 45, 60}, 1e-3f));
    // A zero quaternion has no length to divide by, so the result must be exactly zero angles and
    // not NaN.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).ToEuler(), Vector3::Zero());
}

// ---------------------------------------------------------------------------------------------
// Rotating vectors and composing rotations

struct RotateCase {
    // Shown through SCOPED_TRACE when the case fails.
    const char* name;
    Quaternion q;
    Vector3 v;
    // The result of q * v, within kVecTol.
    Vector3 expected;
};

TEST(QuaternionRotate, LeftHandedAxes) {
    const Vector3 up = Vector3::Up(), right = Vector3::Right(), fwd = Vector3::Forward();
    // For the x then y case, up pitches to forward and the yaw takes it to right; yawing first
    // would leave up alone and end at forward. For z then y, right rolls to up and the yaw leaves
    // it there; the other order would end at back.
    const RotateCase cases[] = {
        {"yaw right turns forward to right", Quaternion::AngleAxis(90, up), fwd, right},
        {"yaw right turns right to back", Quaternion::AngleAxis(90, up), right, -fwd},
        {"pitch +x turns forward down", Quaternion::AngleAxis(90, right), fwd, -up},
        {"pitch +x turns up to forward", Quaternion::AngleAxis(90, right), up, fwd},
        {"roll +z turns right to up", Quaternion::AngleAxis(90, fwd), right, up},
        {"roll +z turns up to left", Quaternion::AngleAxis(90, fwd), up, -right},
        {"axis need not be unit", Quaternion::AngleAxis(90, {0, 7, 0}), fwd, right},
        {"half turn about a diagonal", Quaternion::AngleAxis(180, {1, 1, 0}), right, up},
        {"Euler yaw", Quaternion::Euler(0, 90, 0), fwd, right},
        {"Euler negative pitch looks up", Quaternion::Euler(-90, 0, 0), fwd, up},
        // These two only hold if z turns first, then x, then y.
        {"Euler order x then y", Quaternion::Euler(90, 90, 0), up, right},
        {"Euler order z then y", Quaternion::Euler(0, 90, 90), right, up},
        {"zero axis is no rotation", Quaternion::AngleAxis(90, Vector3::Zero()), fwd, fwd},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(VecNear(c.q * c.v, c.expected));
    }
}

TEST(QuaternionRotate, EulerIsYawTimesPitchTimesRoll) {
    // The last two triples pitch past the vertical and exactly onto it. The read-back is ambiguous
    // there, but building the quaternion is not, so they must match like the others.
    const Vector3 angles[] = {{30, 45, 60}, {-10, 200, 5}, {95, -30, 170}, {90, 10, 20}};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(Str(a));
        // The rightmost factor acts first, so this product rolls, then pitches, then yaws.
        // Swapping factors would give another rotation for these angles.
        Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::Up()) * Quaternion::AngleAxis(a.x, Vector3::Right()) *
                              Quaternion::AngleAxis(a.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), composed));
    }
}

TEST(QuaternionRotate, ProductAppliesRightOperandFirst) {
    Quaternion a = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion b = Quaternion::AngleAxis(90, Vector3::Right());
    // Lies on no axis, so neither turn leaves it unchanged and a wrong order shows.
    Vector3 v{0.3f, -0.5f, 0.8f};
    EXPECT_TRUE(VecNear((a * b) * v, a * (b * v)));
    // b first: forward pitches down, then yaw leaves it down. a first would give down from right.
    EXPECT_TRUE(VecNear((a * b) * Vector3::Forward(), -Vector3::Up()));
    // Here a acts first and turns forward to right; b then pitches about that same axis and leaves
    // it alone.
    EXPECT_TRUE(VecNear((b * a) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(SameRotation(a * a.Inverse(), Quaternion::Identity()));
    EXPECT_TRUE(VecNear(a.Inverse() * (a * v), v));
}

TEST(QuaternionRotate, AngleBetweenRotations) {
    Quaternion q = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 90.0f, 1e-3f);
    // Negating all four components gives the same rotation, so the angle must be 0 and not a full
    // turn.
    EXPECT_NEAR(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // Subtracting the yaws would give 340 degrees; the angle wanted is the shorter way round,
    // through 180.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-3f);
}

TEST(QuaternionRotate, NormalizedOfZeroIsIdentity) {
    // There is no direction to keep, and dividing by the zero length would give NaN.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
    Quaternion n = Quaternion(0, 2, 0, 0).Normalized();
    EXPECT_FLOAT_EQ(n.y, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// LookRotation

TEST(QuaternionLookRotation, AxisDirections) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity()));
    // Only the direction counts, not its length.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, 0, 5}), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(-Vector3::Forward()), Quaternion::Euler(0, 180, 0)));
    // With up given as right, the top has to lean to the right. A positive roll takes up to left,
    // so this one is -90.
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()), Quaternion::Euler(0, 0, -90)));
}

TEST(QuaternionLookRotation, ForwardExactUpAsCloseAsPossible) {
    const Vector3 forward{1, 2, 3};
    const Vector3 up{0.2f, 1, -0.3f};
    // The two inputs are not perpendicular (their dot product is 0.2 + 2 - 0.9 = 1.3), so both
    // cannot be met exactly: forward is kept and up gives way.
    Quaternion q = Quaternion::LookRotation(forward, up);
    Vector3 f = q * Vector3::Forward(), u = q * Vector3::Up(), r = q * Vector3::Right();
    EXPECT_TRUE(VecNear(f, forward.Normalized()));
    EXPECT_NEAR(Vector3::Dot(r, up), 0.0f, 1e-5f);  // up lies in the local y-z plane
    // The zero dot product above would also hold with the result rolled upside down; the sign
    // rules that out.
    EXPECT_GT(Vector3::Dot(u, up), 0.0f);
    EXPECT_NEAR(u.Magnitude(), 1.0f, 1e-5f);
}

TEST(QuaternionLookRotation, DegenerateInputsStayUsable) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Looking straight along up: any roll fits; the result still looks where asked.
    for (Vector3 dir : {Vector3{0, -1, 0}, Vector3{0, 3, 0}}) {
        SCOPED_TRACE(Str(dir));
        Quaternion q = Quaternion::LookRotation(dir);
        EXPECT_TRUE(VecNear(q * Vector3::Forward(), dir.Normalized()));
        // The square root of Dot(q, q) is the length of q. Crossing parallel vectors gives zero,
        // and a quaternion built from that without care would not be of unit length.
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    }
    // Any roll would look straight down, but this pins the one chosen: the same as a plain 90
    // degree pitch.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, -1, 0}), Quaternion::Euler(90, 0, 0)));
    // A zero up gives no hint for the roll, yet the forward direction must still be met.
    EXPECT_TRUE(
        VecNear(Quaternion::LookRotation(Vector3::Right(), Vector3::Zero()) * Vector3::Forward(), Vector3::Right()));
}

// ---------------------------------------------------------------------------------------------
// Slerp

TEST(QuaternionSlerp, EndpointsMidpointAndClamp) {
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(-40, 100, 5);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    // Progress outside 0 to 1 stops at the nearer end; SlerpUnclamped is the one that carries on.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2), b));

    Quaternion quarter = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), quarter, 0.5f),
                             Quaternion::AngleAxis(45, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), quarter, 0.25f),
                             Quaternion::AngleAxis(22.5f, Vector3::Up())));
    // Midpoint is equally far from both ends for arbitrary rotations.
    Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(a, mid), Quaternion::Angle(mid, b), 1e-2f);
    // Being equally far from both ends is not enough, as rotations off the arc can be so too.
    // Being half the total angle away as well puts the midpoint on the arc.
    EXPECT_NEAR(Quaternion::Angle(a, mid), Quaternion::Angle(a, b) / 2, 1e-2f);
}

TEST(QuaternionSlerp, TakesTheShortArc) {
    // 170 and -170 are 20 degrees apart through 180, not 340 through 0.
    Quaternion mid = Quaternion::Slerp(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0), 0.5f);
    EXPECT_TRUE(SameRotation(mid, Quaternion::Euler(0, 180, 0)));
    // The negated quaternion is the same rotation and must not send the path the long way.
    Quaternion q = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // The dot product of identity and the negated quaternion is about -0.707. Without flipping one
    // of them, the path would go the other way round and its midpoint would be a turn of -135
    // degrees instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), negated, 0.5f),
                             Quaternion::AngleAxis(45, Vector3::Up())));
    // Nearly equal rotations interpolate without blowing up.
    Quaternion near = Quaternion::AngleAxis(0.001f, Vector3::Up());
    // Half of 0.001 degrees is about 8.7e-6 radians, whose cosine rounds to 1 in a float. The sine
    // that slerp divides by can then come out as 0, so this range needs separate handling.
    Quaternion tiny = Quaternion::Slerp(Quaternion::Identity(), near, 0.5f);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(tiny, tiny)), 1.0f, 1e-6f);
}

TEST(QuaternionSlerp, UnclampedExtrapolates) {
    Quaternion quarter = Quaternion::AngleAxis(90, Vector3::Up());
    // Twice the way along a 90 degree turn is 180, and a progress of -1 goes 90 degrees backwards.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::Identity(), quarter, 2.0f),
                             Quaternion::AngleAxis(180, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::Identity(), quarter, -1.0f),
                             Quaternion::AngleAxis(-90, Vector3::Up())));
}

// ---------------------------------------------------------------------------------------------
// Angle wrapping

TEST(AngleWrap, Wrap180) {
    // The range is open at -180 and closed at 180, so both half turns, and 540 and -540 with them,
    // come out as 180. Otherwise whole turns are taken off: 190 - 360 = -170 and 725 - 720 = 5.
    const std::pair<float, float> cases[] = {
        {0, 0},      {180, 180}, {-180, 180}, {190, -170},      {-190, 170},        {540, 180},
        {-540, 180}, {360, 0},   {725, 5},    {179.5f, 179.5f}, {-179.5f, -179.5f}, {-720, 0},
    };
    for (auto [in, out] : cases) EXPECT_NEAR(WrapAngle180(in), out, 1e-4f) << "input " << in;
}

TEST(AngleWrap, Wrap360) {
    // The range includes 0 but not 360. The last case is the tricky one: -1e-6 + 360 rounds to
    // exactly 360 in a float, which is out of range, so it has to become 0.
    const std::pair<float, float> cases[] = {
        {0, 0}, {-10, 350}, {360, 0}, {720.5f, 0.5f}, {-360, 0}, {359.5f, 359.5f}, {-1e-6f, 0},
    };
    for (auto [in, out] : cases) {
        float got = WrapAngle360(in);
        EXPECT_NEAR(got, out, 1e-4f) << "input " << in;
        EXPECT_LT(got, 360.0f) << "input " << in;
        EXPECT_GE(got, 0.0f) << "input " << in;
    }
}

// ---------------------------------------------------------------------------------------------
// Vector3

TEST(Vector3Ops, MoveTowardsStepsAndLandsOnTarget) {
    EXPECT_TRUE(VecNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(VecNear(Vector3::MoveTowards({1, 1, 1}, {1, 1, 4}, 1.5f), {1, 1, 2.5f}));
    // The distance is sqrt(1 + 4 + 4) = 3, just the step allowed. Landing is compared exactly, so
    // the target itself must be returned, not a sum that comes close.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 2, 2}, 3), Vector3(1, 2, 2));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 2, 2}, 100), Vector3(1, 2, 2));
    // Already there: the distance is 0 and must not be divided by.
    EXPECT_EQ(Vector3::MoveTowards({5, 5, 5}, {5, 5, 5}, 1), Vector3(5, 5, 5));
}

TEST(Vector3Ops, AngleInDegrees) {
    EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({2, 0, 0}, {-5, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    // The angle is about 0.001 radians, so its cosine is about 1 - 5e-7. A float near 1 has steps
    // of about 6e-8, too coarse for an arccosine to meet this tolerance.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-3f, 0}), 0.0572958f, 1e-5f);  // small angles stay accurate
    // A zero vector has no direction; the answer is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Easing curves

constexpr int kEaseCount = static_cast<int>(Ease::InOutBack) + 1;

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Casting the index works only while the enumerators run from 0 without gaps and InOutBack
    // stays last; a curve added after it would be left out of this loop.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        // The ends are compared exactly, so a formula that misses them by a rounding error, as a
        // sine or cosine easily does, does not pass.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // Out of range and NaN progress clamp to the ends.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
        // NaN compares false with both limits, so an ordinary clamp can let it through; it has to
        // end up at the start of the curve.
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
        // Close to the ends the curve is close to them too (no jump at the last step).
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 2e-3f);
        EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 2e-3f);
    }
}

TEST(EaseCurves, KnownValues) {
    // The first half of an InOut curve is usually the In curve at twice the speed and half the
    // height: InOutQuad at 0.25 is InQuad(0.5) / 2 = 0.125. InOutBack differs: half of InBack(0.5)
    // would be about -0.0438, but its value is -0.0996818. Elastic and back curves leave the range
    // 0 to 1 on the way, so results must not be clamped.
    const struct {
        Ease ease;
        float t, value;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseCurves, NamesAreTheEnumeratorNamesAndRoundTrip) {
    // Data files spell curves exactly like this, in enumeration order.
    const std::string_view expected[] = {
        "Linear",     "InQuad",       "OutQuad",   "InOutQuad", "InCubic",   "OutCubic",    "InOutCubic",
        "InSine",     "OutSine",      "InOutSine", "InBounce",  "OutBounce", "InOutBounce", "InElastic",
        "OutElastic", "InOutElastic", "InBack",    "OutBack",   "InOutBack",
    };
    // Stops the build when a curve is added up to InOutBack without its name being added here, and
    // keeps expected[i] in bounds in the loop below.
    static_assert(std::size(expected) == kEaseCount);
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EaseName(e), expected[i]);
        EXPECT_EQ(EaseFromName(expected[i]), e) << expected[i];
    }
    // Names must match whole and in the same case: a trailing space, a prefix of a real name or an
    // added word gives no curve.
    for (std::string_view bad : {"", "outquad", "OutQuad ", "EaseOutQuad", "InOut"})
        EXPECT_EQ(EaseFromName(bad), std::nullopt) << "'" << bad << "'";
    // One past the last enumerator: the lookup must check its range instead of reading beyond its
    // names.
    EXPECT_EQ(EaseName(static_cast<Ease>(kEaseCount)), "");
}

}  // namespace
}  // namespace bm
