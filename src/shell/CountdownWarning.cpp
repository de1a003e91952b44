/*
 * Plays a warning sound when the countdown drops below a threshold, by comparing each frame's time
 * left with the previous frame's.
 */
#include "shell/CountdownWarning.h"

#include "platform/core/Reflect.h"
#include "shell/ActionSound.h"
#include "shell/GameManager.h"

namespace bm {

void CountdownWarning::Bind(TypeBuilder<CountdownWarning>& t) {
    FIELD(t, seconds);
    t.Check("seconds", "must be above 0", [](const CountdownWarning& w) { return w.seconds > 0; });
    STATE(t, warnings);
}

void CountdownWarning::Frame() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm) return;
    // The countdown as the timer shows it: whole minutes and seconds left.
    const float left = static_cast<float>(gm->GetLeftMinutes() * 60 + gm->GetLeftSeconds());
    // With seconds at 10, going from 10 to 9 warns once; a drop straight to 0 stays silent.
    if (before >= seconds && left < seconds && left > 0) {
        ++warnings;
        ActionSound::Play(gameObject(), "warning");
    }
    before = left;
}

}  // namespace bm
