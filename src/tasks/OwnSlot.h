#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bm {

/// Keeps a playground piece to its own slot. When the player lets the piece go (its drag
/// control's `onEndDrag` calls Dropped): on its own free slot, within `reach` metres of the slot's
/// middle, it is placed there at once by its DragAndPlace; in the forward lane (world +z) of any
/// other free slot, where the next press would snap it into the wrong place, it slides back to
/// where it started; anywhere else it stays where it was let go.
class OwnSlot : public Component {
public:
    static void Bind(TypeBuilder<OwnSlot>& t);

    Ref<GameObject> slot;  ///< the piece's own slot
    float reach = 0.8f;    ///< metres (ground plane) off the slot's middle at which a drop places it

    void Started() override;
    /// The piece was let go where it is now.
    void Dropped();

private:
    Vector3 home;  ///< where the piece started
};

}  // namespace bm
