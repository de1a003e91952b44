#pragma once
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

/// How a track's value is read between two of its keys.
enum class Interpolation { Step, Linear, CubicSpline };

/// Which part of a node's local pose a track drives.
enum class TrackPath { Translation, Rotation, Scale };

/// Keyframes of one part of one object's local pose, in the engine's frame (left-handed, y up).
struct AnimationTrack {
    std::string node;  ///< path of the driven object below the clip's root ("Boom/Arm"); empty: the root
    TrackPath path = TrackPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;   ///< key times in seconds, increasing
    std::vector<float> values;  ///< per key: 3 floats (translation, scale) or 4 (rotation x, y, z, w);
                                ///< cubic spline keys hold in-tangent, value, out-tangent in that order

    /// Floats per value: 4 for rotation, else 3.
    int Width() const { return path == TrackPath::Rotation ? 4 : 3; }
    /// True when times increase, every number is finite and values match the keys.
    bool Valid() const;
    /// Translation or scale at `seconds` (clamped to the first and last key).
    Vector3 SampleVector(float seconds) const;
    /// Rotation at `seconds` (clamped to the first and last key), normalised.
    Quaternion SampleRotation(float seconds) const;
};

/// A named animation: tracks over the objects below one root, lasting to its last key.
struct AnimationClip {
    std::string name;
    float duration = 0;  ///< seconds: the latest key time of all tracks
    std::vector<AnimationTrack> tracks;

    /// Sets `duration` from the tracks' last keys.
    void UpdateDuration();
};

}  // namespace bm
