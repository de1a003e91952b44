#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Index of the key at or before `t` and the fraction towards the next key, for t inside the keys.
struct KeySpan {
    size_t key = 0;
    float fraction = 0;
    float span = 0;  // seconds between the two keys
};

KeySpan FindSpan(const std::vector<float>& times, float t) {
    if (times.size() < 2 || t <= times.front()) return {0, 0, 0};
    if (t >= times.back()) return {times.size() - 1, 0, 0};
    size_t next = std::upper_bound(times.begin(), times.end(), t) - times.begin();
    size_t key = next - 1;
    float span = times[next] - times[key];
    return {key, span > 0 ? (t - times[key]) / span : 0, span};
}

// Hermite blend of one component between two cubic-spline keys (in-tangent, value, out-tangent).
float Hermite(float p0, float m0, float p1, float m1, float s) {
    float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

// The track's value at `t` into `out` (Width() floats), rotations not normalised.
void Sample(const AnimationTrack& track, float t, float* out) {
    int width = track.Width();
    bool cubic = track.interpolation == Interpolation::CubicSpline;
    int stride = cubic ? 3 * width : width;
    int valueOffset = cubic ? width : 0;
    KeySpan s = FindSpan(track.times, t);
    const float* a = track.values.data() + s.key * stride;
    if (s.fraction == 0 || track.interpolation == Interpolation::Step) {
        std::copy(a + valueOffset, a + valueOffset + width, out);
        return;
    }
    const float* b = a + stride;
    if (cubic) {
        for (int c = 0; c < width; ++c)
            out[c] = Hermite(a[width + c], a[2 * width + c] * s.span, b[width + c], b[c] * s.span, s.fraction);
        return;
    }
    for (int c = 0; c < width; ++c) out[c] = a[c] + (b[c] - a[c]) * s.fraction;
}

}  // namespace

bool AnimationTrack::Valid() const {
    if (times.empty()) return false;
    size_t perKey = static_cast<size_t>(Width()) * (interpolation == Interpolation::CubicSpline ? 3 : 1);
    if (values.size() != times.size() * perKey) return false;
    for (size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || times[i] < 0) return false;
        if (i > 0 && times[i] <= times[i - 1]) return false;
    }
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

Vector3 AnimationTrack::SampleVector(float seconds) const {
    float v[4] = {};
    Sample(*this, seconds, v);
    return {v[0], v[1], v[2]};
}

Quaternion AnimationTrack::SampleRotation(float seconds) const {
    KeySpan s = FindSpan(times, seconds);
    if (interpolation == Interpolation::Linear && s.fraction > 0) {
        // Rotations blend along the sphere, as the keys' authoring tools expect.
        const float* a = values.data() + s.key * 4;
        const float* b = a + 4;
        return Quaternion::Slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, s.fraction).Normalized();
    }
    float v[4] = {};
    Sample(*this, seconds, v);
    return Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
}

void AnimationClip::UpdateDuration() {
    duration = 0;
    for (const AnimationTrack& t : tracks)
        if (!t.times.empty()) duration = std::max(duration, t.times.back());
}

}  // namespace bm
