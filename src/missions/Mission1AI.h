#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Level 1's piece counter: counts the fence sections placed from the pallet load, moves the
/// progress bar for each one and completes the level at the last.
class Mission1AI : public Component {
public:
    static void Bind(TypeBuilder<Mission1AI>& t);

    /// The counter of the running level 1.
    static inline Ref<Mission1AI> instance;

    void Created() override;

    /// Starts the count: the active objects tagged "Fence" are the sections still to place.
    void L_Start();
    /// One section placed: the progress bar shows it, or the last one completes the level.
    void Mission1Done();

private:
    int total = 0;    ///< sections needed
    int current = 0;  ///< sections placed
};

}  // namespace bm
