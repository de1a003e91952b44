#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Fades its object's panel in each time it is shown: the GroupAlpha on the same object runs
/// from nearly clear up to its own alpha over `duration` seconds of real time (so a panel opened
/// while the game is paused fades in too). It starts just above 0, so the panel takes presses
/// from its first frame.
class FadeIn : public Component {
public:
    static void Bind(TypeBuilder<FadeIn>& t);

    float duration = 0.2f;  ///< seconds from clear to full

    void Created() override;
    void Enabled() override;

private:
    float target_ = 1;  // the group's alpha as configured
};

}  // namespace bm
