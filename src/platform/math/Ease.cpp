/*
 * Maps tween progress to eased progress through one switch, and converts curves to and from their
 * data names through one table. The bounce cases share a helper, mirrored or halved as needed.
 * Everything is stateless, so calls may come in any order.
 */
#include "platform/math/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace bm {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// In InBack this makes the curve dip to about -0.1 near t = 0.42 before it rises.
constexpr float kBackOvershoot = 1.70158f;

// Both name lookups scan rows of this type, so a curve without a row has no name in either
// direction.
struct EaseEntry {
    Ease ease;
    std::string_view name;
};

// Names as written in data files; the order follows the enumeration.
constexpr std::array<EaseEntry, 19> kEaseNames{{
    {Ease::Linear, "Linear"},           {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},         {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},   {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"}, {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
}};

// Four parabola pieces that meet at height 1. The later three bottom out at 0.75, 0.9375 and
// 0.984375; for example, the second starts at t = 1 / 2.75 with 0.25 + 0.75 = 1. Changing one
// constant breaks the joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// Back and elastic curves leave the range 0 to 1 on the way, so callers must accept values beyond
// both ends.
float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve (and NaN counts as the start), so a finished tween sits
    // precisely on its target.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;

    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The second half mirrors the first and both meet at 0.5; t = 0.75 gives 1 - 0.25 / 2
            // = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;

        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;

        case Ease::InBounce:
            // Playing the out curve backwards and upside down gives the in curve.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;

        case Ease::InElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            // At t = 0 this formula would give about -0.0005, so the early return is what makes
            // the start exact.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            // Here the start is exact by formula, but t = 1 would give about 1.0005 without the
            // early return.
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c = 2.0f * kPi / 4.5f;
            // At t = 0.5 the power is 1 and the sine is -1, so both branches give 0.5 and the
            // curve has no jump.
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                            : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f + 1.0f;
        }

        case Ease::InBack: {
            constexpr float c1 = kBackOvershoot, c3 = c1 + 1.0f;
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::OutBack: {
            constexpr float c1 = kBackOvershoot, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            // The larger constant makes up for halving the height: each half still overshoots by
            // about 0.1.
            constexpr float c2 = kBackOvershoot * 1.525f;
            float u = 2.0f * t;
            return t < 0.5f ? (u * u * ((c2 + 1.0f) * u - c2)) / 2.0f
                            : ((u - 2.0f) * (u - 2.0f) * ((c2 + 1.0f) * (u - 2.0f) + c2) + 2.0f) / 2.0f;
        }
    }
    return t;  // a value outside the enumeration eases linearly rather than failing
}

std::string_view EaseName(Ease ease) {
    for (const EaseEntry& e : kEaseNames)
        if (e.ease == ease) return e.name;
    // A value missing from the table yields an empty view, not an error.
    return {};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact and case-sensitive, so "linear" is not found.
    for (const EaseEntry& e : kEaseNames)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

}  // namespace bm
