#include "platform/math/Vector.h"

#include <numbers>

namespace bm {

Vector3 Vector3::MoveTowards(const Vector3& from, const Vector3& to, float maxStep) {
    Vector3 delta = to - from;
    float distance = delta.Magnitude();
    // Landing exactly on the target keeps movers from jittering around it on the last step.
    if (distance <= maxStep || distance == 0.0f) return to;
    return from + delta / distance * maxStep;
}

float Vector3::Angle(const Vector3& a, const Vector3& b) {
    // atan2 of |cross| and dot stays accurate for nearly parallel vectors, where acos does not.
    float cross = Cross(a, b).Magnitude();
    float dot = Dot(a, b);
    if (cross == 0.0f && dot == 0.0f) return 0.0f;  // a zero vector has no direction
    return std::atan2(cross, dot) * (180.0f / std::numbers::pi_v<float>);
}

}  // namespace bm
