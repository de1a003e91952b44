#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Shows which brick of the well's tray is the one to drag: `mark` (a child arrow) is shown while
/// this brick is offered (its box collider on and its tag still "Brick") and not held by the
/// finger, and hidden otherwise.
class OfferedMark : public Component {
public:
    static void Bind(TypeBuilder<OfferedMark>& t);

    Ref<GameObject> mark;  ///< the arrow over the brick

    void Frame() override;
};

}  // namespace bm
