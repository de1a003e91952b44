#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"

namespace bm {

class SoundSource;
class AudioClip;

/// Plays the sound sources. The playing state (which sources play, how far they are, the
/// global pause) is kept here the same way headless and windowed; only a window with working
/// audio (SDL2_mixer) also sends the sound to the speakers. Playback runs on real time: the
/// game's time scale does not slow sound down, the global pause stops it.
class AudioSystem : public EngineSystem {
public:
    static AudioSystem& Get();

    /// Pauses (true) or resumes every sound; sources started while paused wait for the resume.
    static void SetPaused(bool paused);
    /// "All audio paused".
    static bool IsPaused();
    /// The window's own pause while it is not focused, kept apart from the game's pause so that
    /// regaining focus never resumes sound the game has paused.
    static void SetFocusPaused(bool paused);
    /// Paused by the game or by the window: sound does not advance.
    static bool IsHeld();

    /// Opens the sound output (windowed runs); false, with a log line, when there is none
    /// (then everything goes on silently).
    bool OpenOutput();
    void CloseOutput();
    bool HasOutput() const { return output_; }

    /// Starts (or restarts from the beginning) a source's clip.
    void Start(SoundSource* source);
    /// Plays a clip once with no source of its own (button clicks, stingers); `who` names what
    /// asked for it in the record. False, with a log line, when there is no such clip. These are
    /// the UI's sounds: they play on through the game's pause (the pause menu clicks too), and
    /// only the window's focus pause holds them.
    bool PlayOnce(std::string_view clip, float volume, const std::string& who);

    /// One clip started, by a source or as a one-shot: when (unscaled seconds), which clip, by whom.
    struct Started {
        double time = 0;
        std::string clip;
        std::string source;  ///< the source's object path, or who asked for a one-shot
    };
    /// Every clip started since the last Reset, oldest first (the state dump's "audio" record);
    /// the oldest go once there are more than a few thousand.
    const std::vector<Started>& Record() const { return record_; }

    /// Loudness of each kind of sound, 0..1, from the settings' "audio" section (`musicVolume`,
    /// `effectsVolume`; 1 when absent): music loops and everything else. A source's own volume
    /// is multiplied by its kind's.
    static float MusicVolume();
    static float EffectsVolume();
    /// Stops a source.
    void Stop(SoundSource* source);
    /// Sources playing now (paused ones included).
    const std::vector<SoundSource*>& Playing() const { return playing_; }
    /// Stops everything and resumes (tests, between runs).
    void Reset();

    /// Advances playback by the frame's real time and ends clips that have run out.
    void FrameEnded() override;

private:
    struct OneShot {
        const AudioClip* clip;
        double time;
        int channel;
    };
    void ApplyPause();
    void Note(const std::string& clip, const std::string& source);
    std::vector<SoundSource*> playing_;
    std::vector<OneShot> oneShots_;
    std::vector<Started> record_;
    bool paused_ = false;
    bool focusPaused_ = false;
    bool output_ = false;
};

}  // namespace bm
