#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// Level 8's piece counter: asphalt spread on the patches, pass after pass. Each finished pass
/// clears the pass's small road pieces, finishes the current objective and starts a new count.
class Mission8AI : public Component {
public:
    static void Bind(TypeBuilder<Mission8AI>& t);

    /// The counter of the running level 8.
    static inline Ref<Mission8AI> instance;

    std::vector<Ref<GameObject>> smallQuads;  ///< the small road pieces of the current pass

    void Created() override;
    void Started() override;

    /// One patch spread.
    void Mission8Done();
    /// Deactivates every small road piece.
    void DeactiveAll();

private:
    int total = 0;    ///< patches needed in a pass: the active "Fence" objects at the start, minus one
    int current = 0;  ///< patches spread in this pass
};

}  // namespace bm
