#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

/// Turns its UI element round and round on real time, so the busy indicator keeps spinning
/// while the game is paused or loading; when it waits for a scene, it hides the indicator on the
/// first frame that scene is active.
class BusySpinner : public Component {
public:
    static void Bind(TypeBuilder<BusySpinner>& t);

    float degreesPerSecond = 270;  ///< clockwise turning speed on screen, degrees per second of real time
    std::string untilScene;        ///< scene whose arrival hides the indicator; empty: shown until hidden

    void Frame() override;
};

}  // namespace bm
