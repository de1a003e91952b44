/*
 * Each frame eases a load value towards the vehicle's throttle or speed and blends the volume of
 * the SoundSource on the same object by it, looking both components up anew so that either may
 * come and go.
 */
#include "platform/packages/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/packages/VehicleController.h"
#include "platform/time/Time.h"

namespace bm {

void EngineSound::Bind(TypeBuilder<EngineSound>& t) {
    FIELD(t, idleVolume);
    FIELD(t, fullVolume);
    FIELD(t, response);
    t.Check("idleVolume", "must lie in 0..1",
            [](const EngineSound& e) { return e.idleVolume >= 0 && e.idleVolume <= 1; });
    t.Check("fullVolume", "must lie in 0..1",
            [](const EngineSound& e) { return e.fullVolume >= 0 && e.fullVolume <= 1; });
    t.Check("response", "must not be negative", [](const EngineSound& e) { return e.response >= 0; });
    t.State("load", &EngineSound::load_);
}

void EngineSound::Started() {
    if (!gameObject()->Find<SoundSource>())
        Log::Warning("EngineSound on \"" + gameObject()->Path() + "\": no SoundSource to play");
}

void EngineSound::Frame() {
    SoundSource* source = gameObject()->Find<SoundSource>();
    if (!source || !source->IsRunning()) return;
    float target = 0;
    // The larger of throttle and speed share counts, so coasting at 30 of 60 km/h still gives 0.5.
    // The floor of 1 keeps a zero maxSpeed from dividing by zero.
    if (const VehicleController* v = gameObject()->Find<VehicleController>())
        target = std::clamp(std::max(std::fabs(v->throttle()), std::fabs(v->speed()) / std::max(1.0f, v->maxSpeed)),
                            0.0f, 1.0f);
    const float dt = Time::frameTime;
    // Covers dt / response of the remaining gap, 0.2 of it for a 0.05 s frame at 0.25 s. The cap
    // at 1 stops a long frame overshooting, and a response of 0 jumps there without dividing.
    load_ = response <= 0 ? target : load_ + (target - load_) * std::min(1.0f, dt / response);
    source->volume = idleVolume + (fullVolume - idleVolume) * load_;
    if (!source->isPlaying() && Time::timeScale > 0) {
        source->loop = true;
        source->Play();
    }
}

}  // namespace bm
