#pragma once
#include "platform/core/Component.h"

namespace bm {

class PlacingPalet;

/// Level 6's piece counter: fences in two passes. The first pass finishes the current objective,
/// hands the pallet load the second pass's fence part and shows the guide arrow.
class Mission6AI : public Component {
public:
    static void Bind(TypeBuilder<Mission6AI>& t);

    /// The counter of the running level 6.
    static inline Ref<Mission6AI> instance;

    Ref<PlacingPalet> placingObj;   ///< the pallet load
    Ref<GameObject> placingPrefab;  ///< the fence part the load uses after the first pass
    Ref<GameObject> arrow;          ///< the guide arrow shown when a pass is done

    void Created() override;
    void Started() override;

    /// Counts the active "Fence" objects again for a new pass.
    void StartAgain();
    /// One section placed.
    void Mission6Done();

private:
    int total = 0;    ///< sections needed in this pass
    int current = 0;  ///< sections placed in this pass
};

}  // namespace bm
