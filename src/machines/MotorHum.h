#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// The hum of a machine's hydraulic motor: while any of `axes` is held (by its on-screen
/// buttons, the keyboard, a pad or the bot) the SoundSource on the same object plays its loop
/// at `volume`; when all are let go the loop fades out over `fadeOut` seconds of game time and
/// stops. Holding again while it fades brings the same loop back up.
class MotorHum : public Component {
public:
    static void Bind(TypeBuilder<MotorHum>& t);

    std::vector<std::string> axes;  ///< the machine's control axes ("Rope", "BigPart", ...)
    float volume = 0.5f;            ///< 0..1 while a control is held
    float fadeOut = 0.4f;           ///< seconds from `volume` to silence after the last release

    /// A control of the machine is held now.
    bool Held() const;

    void Started() override;
    void Frame() override;

private:
    bool held_ = false;  // Held() at the last frame
};

}  // namespace bm
