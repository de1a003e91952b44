#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Fades a whole UI subtree: every graphic below (and on) this object has its alpha multiplied
/// by `alpha`. Groups nest by multiplying. At alpha 0 nothing in the group is hit by presses.
class GroupAlpha : public Component {
public:
    static void Bind(TypeBuilder<GroupAlpha>& t);

    float alpha = 1;  ///< 0 (invisible, not hit) .. 1 (unchanged)
};

}  // namespace bm
