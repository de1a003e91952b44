#pragma once
#include <string_view>

namespace bm {

class GameObject;

/// The sound of something the player did (a load hooked, a bucket of soil, a barrier broken): the
/// SoundSource on the object that did it whose clip is that sound is played. An object without
/// one still makes the sound, as a one-shot named after it, and the log says once per object and
/// clip that its SoundSource is missing.
class ActionSound {
public:
    /// Plays `clip` on `where` from the start. With `restart` false a source already playing it
    /// plays on (a brush painting tile after tile).
    static void Play(GameObject* where, std::string_view clip, bool restart = true);
};

}  // namespace bm
