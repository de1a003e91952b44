/*
 * Plays a looping sound while any of the listed input axes is off zero. Each frame asks Held, then
 * either restores the full volume and starts the loop if it is silent, or lowers the volume bit by
 * bit and stops the source at zero.
 */
#include "machines/MotorHum.h"

#include <algorithm>

#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace bm {

void MotorHum::Bind(TypeBuilder<MotorHum>& t) {
    FIELD(t, axes);
    FIELD(t, volume);
    FIELD(t, fadeOut);
    t.Check("volume", "must lie in 0..1", [](const MotorHum& h) { return h.volume >= 0 && h.volume <= 1; });
    t.Check("fadeOut", "must not be negative", [](const MotorHum& h) { return h.fadeOut >= 0; });
    t.State("held", &MotorHum::held_);
}

bool MotorHum::Held() const {
    if (!Input::PlayerHasControl()) return false;  // the machine stands still
    // An empty list of axes counts as not held.
    return std::any_of(axes.begin(), axes.end(), [](const std::string& a) { return Input::AxisValue(a) != 0; });
}

void MotorHum::Started() {
    if (!gameObject()->Find<SoundSource>())
        Log::Warning("MotorHum on \"" + gameObject()->Path() + "\": no SoundSource to play");
}

void MotorHum::Frame() {
    SoundSource* source = gameObject()->Find<SoundSource>();
    if (!source || !source->IsRunning()) return;
    held_ = Held();
    if (held_) {
        source->volume = volume;
        // A loop that is still fading is not started again, and none starts while game time stands
        // still.
        if (!source->isPlaying() && Time::timeScale > 0) {
            source->loop = true;
            source->Play();
        }
        return;
    }
    if (!source->isPlaying()) return;
    // With volume 0.5, fadeOut 0.4 and frames of 0.02 s the step is 0.025, about 20 frames to
    // silence. A fadeOut of 0 takes the whole volume at once and avoids dividing by zero.
    const float step = fadeOut <= 0 ? volume : volume * Time::frameTime / fadeOut;
    source->volume = std::max(0.0f, source->volume - step);
    if (source->volume <= 0) source->Stop();
}

}  // namespace bm
