#include "platform/math/Quaternion.h"

#include <algorithm>
#include <numbers>

namespace bm {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Below this cos(pitch) the rotation is treated as looking straight up or down: yaw and roll then
// turn about the same world axis and only their sum is defined.
constexpr double kGimbalCos = 5e-4;

// Shortest-arc rotation taking +z onto the unit vector `to`.
Quaternion FromForward(const Vector3& to) {
    float d = to.z;  // Dot(Forward, to)
    if (d < -0.999999f) return Quaternion::AngleAxis(180.0f, Vector3::Up());
    Vector3 c = Vector3::Cross(Vector3::Forward(), to);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    double half = degrees * kDegToRad * 0.5;
    float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

namespace {
// Sine and cosine of half an angle given in degrees. Most turns are about one axis, so an angle of
// zero (sin 0 and cos 0 are exactly 0 and 1) skips the library calls without changing a bit.
void HalfSinCos(float degrees, double& s, double& c) {
    if (degrees == 0.0f) {
        s = 0.0;
        c = 1.0;
        return;
    }
    const double half = degrees * kDegToRad * 0.5;
    s = std::sin(half);
    c = std::cos(half);
}
}  // namespace

Quaternion Quaternion::Euler(const Vector3& degrees) {
    // Ry * Rx * Rz written out in double, so whole-degree angles come back clean.
    double sx, cx, sy, cy, sz, cz;
    HalfSinCos(degrees.x, sx, cx);
    HalfSinCos(degrees.y, sy, cy);
    HalfSinCos(degrees.z, sz, cz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    float upSq = up.SqrMagnitude();
    if (upSq < 1e-12f || r.SqrMagnitude() < 1e-8f * upSq) {
        // Up is missing or along the view direction: any roll fits, so take the shortest turn from +z.
        return FromForward(f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);

    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // The rotation matrix with columns r, u, f, converted to a quaternion on its largest diagonal term.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    // q and -q are the same rotation; flipping b to a's hemisphere takes the short way round.
    Quaternion end = Dot(a, b) < 0.0f ? Quaternion{-b.x, -b.y, -b.z, -b.w} : b;
    return SlerpUnclamped(a, end, t);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double dot = std::clamp(static_cast<double>(Dot(a, b)), -1.0, 1.0);
    double wa, wb;
    if (dot > 0.9995) {
        // Nearly the same rotation: sin(theta) vanishes, a normalised lerp is exact enough.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(dot);
        double s = std::sin(theta);
        // Exactly opposite quaternions are the same rotation and no single arc joins them.
        if (s < 1e-9) return t < 0.5f ? a.Normalized() : b.Normalized();
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
                      static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb)}
        .Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    double pa[4] = {a.x, a.y, a.z, a.w}, pb[4] = {b.x, b.y, b.z, b.w};
    double na = 0, nb = 0, dot = 0;
    for (int i = 0; i < 4; ++i) {
        na += pa[i] * pa[i];
        nb += pb[i] * pb[i];
        dot += pa[i] * pb[i];
    }
    na = std::sqrt(na);
    nb = std::sqrt(nb);
    if (na < 1e-12 || nb < 1e-12) return 0.0f;
    // acos of a dot product near 1 loses small angles to rounding; the chord and its complement do
    // not. Between unit quaternions half a rotation apart, |a - b| = 2 sin(t/4) and |a + b| = 2 cos(t/4).
    double sign = dot < 0 ? -1.0 : 1.0;
    double diff = 0, sum = 0;
    for (int i = 0; i < 4; ++i) {
        double u = pa[i] / na, v = sign * pb[i] / nb;
        diff += (u - v) * (u - v);
        sum += (u + v) * (u + v);
    }
    return static_cast<float>(4.0 * std::atan2(std::sqrt(diff), std::sqrt(sum)) * kRadToDeg);
}

Vector3 Quaternion::ToEuler() const {
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n < 1e-24) return Vector3::Zero();
    double s = 2.0 / n;  // tolerates rotations that drifted off unit length

    // Entries of the rotation matrix R = Ry * Rx * Rz. Its third column is
    // (cos x sin y, -sin x, cos x cos y) and its second row (cos x sin z, cos x cos z, -sin x).
    double m00 = 1.0 - s * (qy * qy + qz * qz);
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1.0 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m20 = s * (qx * qz - qw * qy);
    double m22 = 1.0 - s * (qx * qx + qy * qy);

    double cosX = std::sqrt(m10 * m10 + m11 * m11);
    double ex = std::atan2(-m12, cosX);  // in [-90, 90], better conditioned near the poles than asin
    double ey, ez;
    if (cosX < kGimbalCos) {
        // Looking straight up or down: put the whole heading into y. With z = 0 the first column is
        // (cos y, 0, -sin y).
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    } else {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {WrapAngle360(static_cast<float>(ex * kRadToDeg)), WrapAngle360(static_cast<float>(ey * kRadToDeg)),
            WrapAngle360(static_cast<float>(ez * kRadToDeg))};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (!(n > 1e-12f)) return Identity();  // zero or NaN has no direction to keep
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w (q x v) + 2 q x (q x v), the expanded form of q v q*.
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

float WrapAngle180(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r > 180.0f)
        r -= 360.0f;
    else if (r <= -180.0f)
        r += 360.0f;
    return r;
}

float WrapAngle360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative angle plus 360 rounds to 360 in float; that is 0.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

}  // namespace bm
