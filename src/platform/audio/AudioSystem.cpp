/*
 * Keeps the playing state of sources and one-shots on its own clock, and mirrors it to SDL_mixer
 * channels when an output is open. Starting a sound records it and, with an output, claims a
 * channel; FrameEnded advances the times and decides when a sound has ended, without asking the
 * mixer. Game pause and focus pause are separate flags that ApplyPause turns into channel pauses.
 * The channel owner table is shared by starting, stopping and pausing, so that a source acts on a
 * channel only while it still owns it.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/audio/AlsaMessages.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "platform/time/Time.h"

namespace bm {
namespace {

// Both the number of mixer channels allocated and the size of the owner table, so a channel number
// below it is a valid index.
constexpr int kChannels = 32;

// Samples loaded for the output, by file; a file that fails to load is kept as nullptr.
std::map<std::string, Mix_Chunk*>& Chunks() {
    static std::map<std::string, Mix_Chunk*> c;
    return c;
}

constexpr size_t kRecordLimit = 4096;

// Which source a mixer channel was last given to: the mixer hands a finished channel to the
// next sound, and stopping the old source must not cut that one off. One-shots own no source.
SoundSource* g_channelOwner[kChannels] = {};

// A failed load is cached too, so its warning appears once per file until CloseOutput empties the
// cache.
Mix_Chunk* ChunkOf(const AudioClip* clip) {
    auto& chunks = Chunks();
    auto it = chunks.find(clip->path);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(clip->path.c_str());
    if (!c) Log::Warning("sound output cannot load \"" + clip->path + "\": " + Mix_GetError());
    chunks[clip->path] = c;
    return c;
}

// Clamps before scaling to the mixer's integer range: with MIX_MAX_VOLUME at 128, 0.5 becomes 64
// and 1.5 becomes 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

AudioSystem& AudioSystem::Get() { return Installed<AudioSystem>::Get("AudioSystem"); }

void AudioSystem::SetPaused(bool paused) {
    AudioSystem& a = Get();
    if (a.paused_ == paused) return;
    a.paused_ = paused;
    a.ApplyPause();
}

bool AudioSystem::IsPaused() { return Get().paused_; }

void AudioSystem::SetFocusPaused(bool paused) {
    AudioSystem& a = Get();
    if (a.focusPaused_ == paused) return;
    a.focusPaused_ = paused;
    a.ApplyPause();
}

bool AudioSystem::IsHeld() { return Get().paused_ || Get().focusPaused_; }

// Brings all channels in line with the two flags. Focus pause wins and holds everything; with
// neither flag set everything resumes; with the game's pause alone, everything resumes first and
// the sources are then paused again, which frees one-shots that a focus pause had held.
void AudioSystem::ApplyPause() {
    if (!output_) return;
    if (focusPaused_ || !paused_) {
        if (focusPaused_)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
        return;
    }
    // The game's pause holds the sources; one-shots (the UI's sounds) go on.
    Mix_Resume(-1);
    for (SoundSource* s : playing_)
        if (s->channel_ >= 0 && g_channelOwner[s->channel_] == s) Mix_Pause(s->channel_);
}

bool AudioSystem::OpenOutput() {
    if (output_) return true;
    // Without a sound card ALSA prints its own lines before SDL's error reaches our warning below,
    // which already says there is no output: its lines go to the log instead of the console.
    AlsaMessages alsa;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The error text is copied before ending the ALSA capture, which also puts the captured
        // lines ahead of the warning in the log.
        std::string why = SDL_GetError();
        alsa.End();
        Log::Warning("no sound output (" + why + "): sound plays silently");
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string why = Mix_GetError();
        alsa.End();
        Log::Warning("no sound output (" + why + "): sound plays silently");
        // Undoes the SDL_InitSubSystem above, since CloseOutput does nothing while output_ is
        // false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    output_ = true;
    // A pause set before the output existed has not reached the mixer yet.
    ApplyPause();
    return true;
}

void AudioSystem::CloseOutput() {
    if (!output_) return;
    // Channels are halted before their chunks are freed, as the mixer may still be reading the
    // samples.
    Mix_HaltChannel(-1);
    for (auto& [path, c] : Chunks())
        if (c) Mix_FreeChunk(c);
    Chunks().clear();
    std::fill(std::begin(g_channelOwner), std::end(g_channelOwner), nullptr);
    // The sources stay in the playing list and keep advancing silently.
    for (SoundSource* s : playing_) s->channel_ = -1;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    output_ = false;
}

float AudioSystem::MusicVolume() {
    return std::clamp(static_cast<float>(Settings::Number("/audio/musicVolume", 1)), 0.0f, 1.0f);
}

float AudioSystem::EffectsVolume() {
    return std::clamp(static_cast<float>(Settings::Number("/audio/effectsVolume", 1)), 0.0f, 1.0f);
}

void AudioSystem::Note(const std::string& clip, const std::string& source) {
    // Drops a quarter at once, 1024 of 4096 entries, so the costly shift of the vector happens
    // rarely rather than on every new entry.
    if (record_.size() >= kRecordLimit) record_.erase(record_.begin(), record_.begin() + kRecordLimit / 4);
    record_.push_back({Time::unscaledTime, clip, source});
}

bool AudioSystem::PlayOnce(std::string_view name, float volume, const std::string& who) {
    const AudioClip* clip = AudioClip::Find(name);
    if (!clip) {
        Log::Warning(who + ": cannot play \"" + std::string(name) + "\"");
        return false;
    }
    Note(clip->name, who);
    OneShot shot{clip, 0, -1};
    if (output_)
        if (Mix_Chunk* chunk = ChunkOf(clip)) {
            int ch = Mix_PlayChannel(-1, chunk, 0);
            if (ch >= 0 && ch < kChannels) {
                Mix_Volume(ch, MixVolume(volume * EffectsVolume()));
                // The game's pause is left out on purpose, matching ApplyPause: one-shots play on
                // through it.
                if (focusPaused_) Mix_Pause(ch);
                // Without this, a source that held the channel earlier could still halt or pause
                // this sound.
                g_channelOwner[ch] = nullptr;
                shot.channel = ch;
            }
        }
    oneShots_.push_back(shot);
    return true;
}

void AudioSystem::Start(SoundSource* s) {
    // Stopping first also keeps the source from entering the playing list twice.
    if (s->playing_) Stop(s);  // from the start again
    s->playing_ = true;
    s->time_ = 0;
    playing_.push_back(s);
    Note(s->playingClip_ ? s->playingClip_->name : s->clip.name, s->gameObject() ? s->gameObject()->Path() : "");
    // From here on only the audible part can fail; the source already counts as playing and will
    // run its full length in silence.
    if (!output_ || !s->playingClip_) return;
    Mix_Chunk* chunk = ChunkOf(s->playingClip_);
    if (!chunk) return;
    // The mixer takes -1 as loop forever and 0 as play once.
    int ch = Mix_PlayChannel(-1, chunk, s->loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this one stays silent
    Mix_Volume(ch, MixVolume(s->volume * (s->music ? MusicVolume() : EffectsVolume())));
    if (paused_ || focusPaused_) Mix_Pause(ch);
    g_channelOwner[ch] = s;
    s->channel_ = ch;
}

// Harmless for a source that is not playing. The channel is halted only if the source still owns
// it, because the mixer may have passed it on since.
void AudioSystem::Stop(SoundSource* s) {
    std::erase(playing_, s);
    s->playing_ = false;
    s->time_ = 0;
    if (output_ && s->channel_ >= 0 && g_channelOwner[s->channel_] == s) {
        Mix_HaltChannel(s->channel_);
        g_channelOwner[s->channel_] = nullptr;
    }
    s->channel_ = -1;
}

void AudioSystem::Reset() {
    // A copy, because Stop erases from playing_ during the loop.
    auto all = playing_;
    for (SoundSource* s : all) Stop(s);
    // Runs after the sources have stopped and given up their channels, so the owner check passes
    // over only channels still held by a source.
    if (output_)
        for (const OneShot& o : oneShots_)
            if (o.channel >= 0 && !g_channelOwner[o.channel]) Mix_HaltChannel(o.channel);
    oneShots_.clear();
    record_.clear();
    paused_ = focusPaused_ = false;
    ApplyPause();
}

void AudioSystem::FrameEnded() {
    if (focusPaused_) return;
    const double dt = Time::unscaledFrameTime;
    // One-shots age before the game pause check below, since only the focus pause holds them.
    std::erase_if(oneShots_, [dt](OneShot& o) { return (o.time += dt) >= o.clip->seconds; });
    if (paused_) return;
    auto all = playing_;
    for (SoundSource* s : all) {
        double length = s->playingClip_ ? s->playingClip_->seconds : 0;
        s->time_ += dt;
        if (s->time_ >= length) {
            if (s->loop && length > 0) {
                // Keeps the overshoot so the loop does not drift: at length 2.0, a time of 2.05
                // becomes 0.05. A looping clip of zero length is stopped instead, as fmod by zero
                // gives no usable time.
                s->time_ = std::fmod(s->time_, length);
            } else {
                Stop(s);
                continue;
            }
        }
        // Set again each frame so that changes to the source's volume or the settings are heard
        // while it plays.
        if (output_ && s->channel_ >= 0 && g_channelOwner[s->channel_] == s)
            Mix_Volume(s->channel_, MixVolume(s->volume * (s->music ? MusicVolume() : EffectsVolume())));
    }
}

}  // namespace bm
