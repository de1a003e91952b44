/*
 * Ties a clip's tracks to live transforms and plays poses onto them. `Bind` resolves the node
 * paths once, and `Sample` and `Apply` then walk the tracks and the found transforms side by side
 * by index. `Apply` writes a pose directly, while `Sample`, `Blend` and `Set` split the same work
 * into steps so that two poses can be mixed before anything is written.
 */
#include "platform/anim/ClipBinding.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace bm {

void ClipBinding::Bind(std::shared_ptr<const AnimationClip> clip, Transform* root) {
    clip_ = std::move(clip);
    targets_.clear();
    if (!clip_ || !root) return;
    targets_.reserve(clip_->tracks.size());
    for (const AnimationTrack& track : clip_->tracks) {
        // An empty node path means the root itself.
        Transform* t = track.node.empty() ? root : root->Find(track.node);
        if (!t)
            Log::Warning("Animation clip \"" + clip_->name + "\" drives \"" + track.node + "\", which \"" +
                         root->gameObject()->Path() + "\" does not have");
        // A missing node still takes a slot, because target i must belong to track i. With tracks
        // A, B, C and no B below the root, the targets are A, null, C.
        targets_.emplace_back(t);
    }
}

void ClipBinding::Sample(float seconds, std::vector<Value>& out) const {
    out.clear();
    for (size_t i = 0; i < targets_.size(); ++i) {
        Transform* t = targets_[i].Get();
        // Skipped tracks leave no gap, so an index in `out` need not be the track's index.
        if (!t) continue;
        const AnimationTrack& track = clip_->tracks[i];
        Value v;
        v.target = t;
        v.path = track.path;
        if (track.path == TrackPath::Rotation)
            v.rotation = track.SampleRotation(seconds);
        else
            v.vector = track.SampleVector(seconds);
        out.push_back(v);
    }
}

void ClipBinding::Apply(float seconds) const {
    for (size_t i = 0; i < targets_.size(); ++i) {
        Transform* t = targets_[i].Get();
        if (!t) continue;
        const AnimationTrack& track = clip_->tracks[i];
        switch (track.path) {
            case TrackPath::Translation:
                t->SetLocalPosition(track.SampleVector(seconds));
                break;
            case TrackPath::Rotation:
                t->SetLocalRotation(track.SampleRotation(seconds));
                break;
            case TrackPath::Scale:
                t->SetLocalScale(track.SampleVector(seconds));
                break;
        }
    }
}

void ClipBinding::Set(const Value& v) {
    switch (v.path) {
        case TrackPath::Translation:
            v.target->SetLocalPosition(v.vector);
            break;
        case TrackPath::Rotation:
            v.target->SetLocalRotation(v.rotation);
            break;
        case TrackPath::Scale:
            v.target->SetLocalScale(v.vector);
            break;
    }
}

void ClipBinding::Read(Value& v) {
    switch (v.path) {
        case TrackPath::Translation:
            v.vector = v.target->localPosition();
            break;
        case TrackPath::Rotation:
            v.rotation = v.target->localRotation();
            break;
        case TrackPath::Scale:
            v.vector = v.target->localScale();
            break;
    }
}

// The target and path come from `a`. Vectors mix linearly: x from 0 to 2 at w 0.25 gives 0.5.
ClipBinding::Value ClipBinding::Blend(const Value& a, const Value& b, float w) {
    Value r = a;
    if (a.path == TrackPath::Rotation)
        r.rotation = Quaternion::Slerp(a.rotation, b.rotation, w);
    else
        r.vector = a.vector + (b.vector - a.vector) * w;
    return r;
}

}  // namespace bm
