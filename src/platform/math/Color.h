/*
 * A plain colour value with constexpr constants and blending; channels are stored as given,
 * without clamping.
 */
#pragma once

namespace bm {

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    constexpr bool operator==(const Color&) const = default;
    /// Channel-wise linear interpolation, t not clamped.
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        // Alpha blends like the others, and t past 1 overshoots: 0.2 to 0.6 at t = 1.5 gives 0.8.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace bm
