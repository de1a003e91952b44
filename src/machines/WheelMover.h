#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Spins a wheel (or any part) about its chosen local axes by a fixed angle every frame: the spin
/// follows the frame rate, as the set dressing it drives needs no more.
class WheelMover : public Component {
public:
    static void Bind(TypeBuilder<WheelMover>& t);

    float turnSpeed = 10;  ///< degrees per frame, times `direction`
    float direction = 1;   ///< sign or factor of the turn
    bool X = false;        ///< turn about local x
    bool Y = false;        ///< then about local y
    bool Z = false;        ///< then about local z

    void Frame() override;
};

}  // namespace bm
