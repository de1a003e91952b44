#pragma once
#include <string>
#include <vector>

#include "platform/anim/ClipBinding.h"
#include "platform/anim/ClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

namespace bm {

/// How a clip player goes on at the end of its clip.
enum class WrapMode { Once, Loop };
BM_ENUM_NAMES(WrapMode, "Once", "Loop");

/// The simple clip player: a list of clips, one playing at a time on game time (standing still
/// while the time scale is 0), its pose set on the objects below this one by the tracks' node paths
/// (in LateFrame, after game code chose what to play).
class AnimationClips : public Component {
public:
    static void Bind(TypeBuilder<AnimationClips>& t);

    ClipRef clip;                        ///< the default clip, played by Play()
    std::vector<ClipRef> clips;          ///< clips playable by name
    WrapMode wrapMode = WrapMode::Once;  ///< read every frame: changing it affects the clip playing
    bool playAutomatically = true;  ///< play the default clip when the scene starts, unless a clip was played already

    /// Plays the default clip: from its start unless it is the clip already playing.
    void Play();
    /// Plays the clip of that name (from `clips` or the default clip); empty plays the default.
    /// A clip already playing goes on; an unknown name logs a line. Returns whether a clip plays.
    bool Play(const std::string& name);
    /// Plays `c` (which need not be in `clips`).
    void Play(const ClipRef& c);
    /// Stops playing; the pose stays where it is.
    void Stop();
    /// True while a clip plays (a Once clip stops after its last key).
    bool IsPlaying() const { return isPlaying; }
    /// Name of the clip playing or last played.
    const std::string& Current() const { return current; }

    void Started() override;
    void LateFrame() override;

private:
    // Event lists and scenarios call Play with the clip name (empty: the default clip).
    void PlayByName(const std::string& name) { Play(name); }

    std::string current;
    float time = 0;
    bool isPlaying = false;
    ClipBinding binding_;
};

}  // namespace bm
