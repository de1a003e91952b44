#pragma once
#include "platform/math/Vector.h"

namespace bm {

/// Unit quaternion rotation. Euler angles are degrees applied z first, then x, then y
/// (world axes), i.e. q = Ry * Rx * Rz, in a left-handed frame.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    /// Rotation of `degrees` about `axis` (clockwise looking along the axis, left-handed).
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    /// Rotation from Euler angles in degrees (z, then x, then y).
    static Quaternion Euler(const Vector3& degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    /// Rotation whose matrix has the orthonormal columns `right`, `up` and `forward`.
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);
    /// Spherical interpolation along the shortest arc, t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    /// Spherical interpolation without clamping t and without forcing the shortest arc.
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);

    /// Euler angles in degrees, each in [0, 360), x in [0, 90] or [270, 360).
    Vector3 ToEuler() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;
    /// Itself while its length is within 1e-5 of 1 (squared), else Normalized(): products of unit
    /// rotations drift off unit length by a rounding at a time, and only drift needs the square root.
    Quaternion NormalizedIfDrifted() const {
        const float n = Dot(*this, *this);
        return (n > 1.0f - 1e-5f && n < 1.0f + 1e-5f) ? *this : Normalized();
    }

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
    bool operator==(const Quaternion&) const = default;
};

/// Wraps an angle in degrees to (-180, 180].
float WrapAngle180(float degrees);
/// Wraps an angle in degrees to [0, 360).
float WrapAngle360(float degrees);

}  // namespace bm
