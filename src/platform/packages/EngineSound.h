#pragma once
#include "platform/core/Component.h"

namespace bm {

/// The engine's sound of a vehicle: keeps the SoundSource on the same object playing its loop
/// and sets its volume from the VehicleController's throttle and speed, from `idleVolume` at
/// rest to `fullVolume` at full throttle or top speed, easing there over `response` seconds.
class EngineSound : public Component {
public:
    static void Bind(TypeBuilder<EngineSound>& t);

    float idleVolume = 0.25f;  ///< 0..1, standing with the engine running
    float fullVolume = 0.8f;   ///< 0..1, full throttle or top speed
    float response = 0.25f;    ///< seconds to follow a change of throttle

    /// The load 0..1 the volume follows now.
    float Load() const { return load_; }

    void Started() override;
    void Frame() override;

private:
    float load_ = 0;
};

}  // namespace bm
