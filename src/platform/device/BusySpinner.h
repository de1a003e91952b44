#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Turns its UI element round and round on real time, so the busy indicator keeps spinning
/// while the game is paused or loading.
class BusySpinner : public Component {
public:
    static void Bind(TypeBuilder<BusySpinner>& t);

    float degreesPerSecond = 270;  ///< clockwise turning speed on screen, degrees per second of real time

    void Frame() override;
};

}  // namespace bm
