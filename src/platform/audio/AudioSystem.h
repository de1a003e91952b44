#pragma once
#include <vector>

#include "platform/core/World.h"

namespace bm {

class SoundSource;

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
    /// Stops a source.
    void Stop(SoundSource* source);
    /// Sources playing now (paused ones included).
    const std::vector<SoundSource*>& Playing() const { return playing_; }
    /// Stops everything and resumes (tests, between runs).
    void Reset();

    /// Advances playback by the frame's real time and ends clips that have run out.
    void FrameEnded() override;

private:
    void ApplyPause();
    std::vector<SoundSource*> playing_;
    bool paused_ = false;
    bool focusPaused_ = false;
    bool output_ = false;
};

}  // namespace bm
