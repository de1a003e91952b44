/*
 * Checks whether a source may play and finds its clip, then leaves the playing to AudioSystem,
 * which writes this component's playing flag, time and channel directly. Starting with the scene,
 * disabling and destruction all lead to the same start and stop calls.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace bm {

void SoundSource::Bind(TypeBuilder<SoundSource>& t) {
    t.Property<bool>(
        "enabled", [](const SoundSource& s) { return s.enabled(); }, [](SoundSource& s, bool v) { s.SetEnabled(v); });
    FIELD(t, clip);
    FIELD(t, volume);
    FIELD(t, loop);
    FIELD(t, playOnStart);
    FIELD(t, music);
    t.State("isPlaying", &SoundSource::playing_);
    t.State("time", &SoundSource::time_);
    CALL(t, Play);
    CALL(t, Stop);
}

// AudioSystem keeps raw pointers to playing sources, so a playing one must be taken out before its
// memory goes.
SoundSource::~SoundSource() {
    // A source outliving the engine context was stopped when the context ended.
    if (AudioSystem* a = Installed<AudioSystem>::Find(); a && playing_) a->Stop(this);
}

// Each refusal returns before any state changes, so a clip already playing carries on. A source
// without a game object skips the running check.
void SoundSource::Play() {
    std::string where = gameObject() ? " on \"" + gameObject()->Path() + "\"" : std::string();
    if (gameObject() && !IsRunning()) {
        Log::Warning("SoundSource" + where + ": cannot play while disabled or inactive");
        return;
    }
    if (clip.empty()) {
        Log::Warning("SoundSource" + where + ": no clip to play");
        return;
    }
    const AudioClip* c = AudioClip::Find(clip.name);
    if (!c) {
        Log::Warning("SoundSource" + where + ": cannot play \"" + clip.name + "\"");
        return;
    }
    // Set before Start, which reads it for the record and the samples.
    playingClip_ = c;
    AudioSystem::Get().Start(this);
}

void SoundSource::Stop() {
    if (playing_) AudioSystem::Get().Stop(this);
}

bool SoundSource::IsAudible() const { return playing_ && !AudioSystem::IsHeld(); }

void SoundSource::Started() {
    if (playOnStart) Play();
}

// Stopping resets the time, so enabling the source again does not pick up where it was.
void SoundSource::Disabled() { Stop(); }

}  // namespace bm
