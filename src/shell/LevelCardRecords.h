#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// Shows each level's record on its card of the level-selection screen: the best stars lit
/// (the card's "Stars" child holds three star icons) and the best time (its "Best" child's
/// text), as LevelRecord keeps them in the store. A level never completed shows unlit stars and
/// no time.
class LevelCardRecords : public Component {
public:
    static void Bind(TypeBuilder<LevelCardRecords>& t);

    std::vector<Ref<GameObject>> cards;  ///< the level cards in level order; element i is level i + 1

    void Started() override;
    /// Fills every card from the store again.
    void Refresh();
};

}  // namespace bm
