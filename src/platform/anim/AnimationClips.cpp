/*
 * Plays one clip at a time on the objects below this one. Every way of starting a clip ends in the
 * Play that takes a ClipRef, which binds the clip to this transform and sets the clock to 0;
 * LateFrame then advances the clock and applies the pose while isPlaying is set.
 */
#include "platform/anim/AnimationClips.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace bm {

void AnimationClips::Bind(TypeBuilder<AnimationClips>& t) {
    FIELD(t, clip);
    FIELD(t, clips);
    FIELD(t, wrapMode);
    FIELD(t, playAutomatically);
    STATE(t, current);
    STATE(t, time);
    STATE(t, isPlaying);
    t.Call("Play", &AnimationClips::PlayByName);
    CALL(t, Stop);
}

void AnimationClips::Play() { Play(clip); }

bool AnimationClips::Play(const std::string& name) {
    if (name.empty() || name == clip.name) {
        if (clip.empty()) {
            Log::Warning("AnimationClips on \"" + gameObject()->Path() + "\" has no default clip");
            return false;
        }
        Play(clip);
        return true;
    }
    for (const ClipRef& c : clips)
        if (c.name == name && !c.empty()) {
            Play(c);
            return true;
        }
    Log::Warning("AnimationClips on \"" + gameObject()->Path() + "\" has no clip \"" + name + "\"");
    return false;
}

void AnimationClips::Play(const ClipRef& c) {
    if (c.empty()) return;
    // After Stop or the end of a Once clip isPlaying is false, so the same clip then starts again
    // from 0.
    if (isPlaying && binding_.clip() == c.get()) return;
    binding_.Bind(c.clip, transform());
    current = c.name;
    time = 0;
    isPlaying = true;
}

void AnimationClips::Stop() { isPlaying = false; }

void AnimationClips::Started() {
    if (playAutomatically && !isPlaying && !clip.empty()) Play();
}

void AnimationClips::LateFrame() {
    if (!isPlaying) return;
    // The clock itself is never wrapped: with d = 2 and time = 5, Loop poses at 1, and a switch to
    // Once would pose at 2 and stop.
    time += Time::frameTime;
    float d = binding_.Duration();
    float at = time;
    if (wrapMode == WrapMode::Loop) {
        at = d > 0 ? std::fmod(time, d) : 0;
    } else if (time >= d) {
        at = d;
        isPlaying = false;  // the last key's pose stays
    }
    binding_.Apply(at);
}

}  // namespace bm
