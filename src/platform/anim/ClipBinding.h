#pragma once
#include <memory>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Object.h"

namespace bm {

class Transform;

/// One clip bound to the objects below a root: each track's node path is looked up once, so a
/// frame's sampling touches only the transforms. A track whose node is missing is skipped (with
/// one log line when bound).
class ClipBinding {
public:
    /// One sampled part of a pose.
    struct Value {
        Transform* target = nullptr;
        TrackPath path = TrackPath::Translation;
        Vector3 vector;       ///< translation or scale
        Quaternion rotation;  ///< rotation
    };

    /// Binds `clip` below `root` (a null clip binds nothing).
    void Bind(std::shared_ptr<const AnimationClip> clip, Transform* root);
    const AnimationClip* clip() const { return clip_.get(); }
    /// Seconds the clip lasts (0 without a clip).
    float Duration() const { return clip_ ? clip_->duration : 0; }
    /// The clip's pose at `seconds` (clamped to its keys), one value per bound track still alive.
    void Sample(float seconds, std::vector<Value>& out) const;
    /// Sets the clip's pose at `seconds` on the bound transforms.
    void Apply(float seconds) const;

    /// Writes `v` to its transform.
    static void Set(const Value& v);
    /// The transform's current value of `v`'s part, into `v`.
    static void Read(Value& v);
    /// `a` blended towards `b` by `w` (0: a, 1: b); both drive the same part.
    static Value Blend(const Value& a, const Value& b, float w);

private:
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Ref<Transform>> targets_;  // per track; null where the node is missing
};

}  // namespace bm
