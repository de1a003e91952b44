#include "shell/ActionSound.h"

#include <set>
#include <string>
#include <utility>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bm {

void ActionSound::Play(GameObject* where, std::string_view clip, bool restart) {
    if (!where) return;
    for (SoundSource* s : where->FindAll<SoundSource>()) {
        if (s->clip.name != clip) continue;
        if (restart || !s->isPlaying()) s->Play();
        return;
    }
    // A scene that gives the object no source (a test's small scene, an older level) is told
    // once; the action is heard all the same.
    static std::set<std::pair<std::string, std::string>> told;
    const std::string path = where->Path();
    if (told.emplace(path, std::string(clip)).second)
        Log::Info("ActionSound: no SoundSource with clip \"" + std::string(clip) + "\" on " + path +
                  "; played as a one-shot");
    AudioSystem::Get().PlayOnce(clip, 1, path);
}

}  // namespace bm
