#pragma once
#include "platform/core/AssetRef.h"
#include "platform/core/Component.h"

namespace bm {

class AudioClip;

/// Plays a sound clip from content/sounds. Play starts the clip from the beginning (again, if
/// it was playing); a clip that does not loop stops by itself at its end. Deactivating or
/// removing the object stops it. While all audio is paused (AudioSystem::SetPaused) a playing
/// source stays playing but does not advance.
class SoundSource : public Component {
public:
    static void Bind(TypeBuilder<SoundSource>& t);
    ~SoundSource() override;

    AssetRef clip;             ///< clip asset name ("click" for content/sounds/click.wav)
    float volume = 1;          ///< 0..1
    bool loop = false;         ///< start again at the end instead of stopping
    bool playOnStart = false;  ///< play when the scene starts (Started)
    bool music = false;        ///< a music loop: its loudness follows the music volume, not the effects volume

    /// Plays the clip from the start; logs a line and stays silent when there is no such clip.
    void Play();
    /// Stops playing.
    void Stop();
    /// Playing (also while all audio is paused).
    bool isPlaying() const { return playing_; }
    /// Playing and paused neither by the game nor by the window: heard now (when there is sound output).
    bool IsAudible() const;
    /// Seconds into the clip.
    double PlaybackTime() const { return time_; }
    /// The clip being played, or nullptr.
    const AudioClip* PlayingClip() const { return playingClip_; }

    void Started() override;
    void Disabled() override;

private:
    friend class AudioSystem;
    bool playing_ = false;
    double time_ = 0;
    const AudioClip* playingClip_ = nullptr;
    int channel_ = -1;  // sound output channel, -1 when silent
};

}  // namespace bm
