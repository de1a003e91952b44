/*
 * Small value types for 2D and 3D float arithmetic, defined almost wholly inline so they can be
 * used in constant expressions and hot loops. The binary operators return new values, and the
 * compound ones change the vector in place and return it for chaining. Length, normalising and
 * distance all build on one sum of squares, so its range limits apply to them too. Nothing here
 * checks a divisor or an index; callers keep those in range.
 */
#pragma once
#include <cmath>

namespace bm {

/// Two-component vector (canvas units, screen pixels, 2D values).
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

/// Three-component vector. Left-handed, y up, z forward, x right; metres.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Divides without a zero check: a zero s gives infinities or NaN, which is why Normalized
    // tests the length first.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison, component by component, with no tolerance; a vector holding NaN is unequal
    // even to itself.
    constexpr bool operator==(const Vector3&) const = default;

    // Index 0 is x, 1 is y, and whatever else is passed lands on z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Enough for comparing lengths without the square root, as long as the other side is squared
    // too.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector in the same direction; zero stays zero.
    Vector3 Normalized() const {
        // The cut-off avoids dividing by a vanishing length, and a NaN length fails the test as
        // well, so both give exact zero that callers can compare with Zero(). For example (3, 0,
        // 4) has length 5 and becomes (0.6, 0, 0.8).
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vector3{};
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Cross product (left-handed: Cross(Right, Up) = Forward).
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // Swapping a and b negates the result.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    /// Linear interpolation, t not clamped.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // Returns `to` itself once it is within maxStep, so it doesn't overshoot: from x = 0 to x = 10
    // with step 3 gives 3, 6, 9, then 10.
    static Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep);
    /// Unsigned angle between two vectors in degrees.
    static float Angle(const Vector3& a, const Vector3& b);
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace bm
