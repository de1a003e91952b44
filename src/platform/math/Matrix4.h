#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

/// 4x4 matrix of floats, column-major (m[column * 4 + row]) as the graphics API takes it.
/// Transforms column vectors: p' = M * p. Follows the engine's left-handed frame.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// The matrix that changes nothing.
    static Matrix4 Identity() { return {}; }
    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    /// Scale only.
    static Matrix4 Scale(const Vector3& s);
    /// World-to-view matrix of an eye at `position` turned by `rotation` (looks along its +z).
    static Matrix4 View(const Vector3& position, const Quaternion& rotation);
    /// Perspective projection to clip space (z in -1..1); the view looks along +z.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    /// Orthographic projection of a view box along +z.
    static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    /// Element at a row and column.
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    /// Product: (A * B) * p = A * (B * p).
    Matrix4 operator*(const Matrix4& o) const;
    /// Point (w = 1) through the matrix, divided by the resulting w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    /// Point (w = 1) through the affine part, no division.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    /// Direction (w = 0) through the matrix.
    Vector3 MultiplyVector(const Vector3& v) const;
    /// General inverse; identity when the matrix is singular.
    Matrix4 Inverse() const;
    /// Rows and columns swapped.
    Matrix4 Transposed() const;
};

}  // namespace bm
