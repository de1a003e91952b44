#pragma once
#include "machines/LionLevelScript.h"

namespace bm {

/// The script of the asphalt level with the lion about: switches the lion's animation like the
/// lion level's script and counts the road pieces asphalted, completing the level after `total`.
class Mission7AI : public LionLevelScript {
public:
    static void Bind(TypeBuilder<Mission7AI>& t);

    /// The script of the running level, registered when it wakes.
    static inline Ref<Mission7AI> instance;

    int total = 0;  ///< road pieces of the level, set by the level

    void Created() override;
    void Started() override;

    /// One road piece asphalted: the progress before it (current of total), or level complete
    /// once `total` pieces were counted.
    void Mission7Done();

private:
    int current = 0;
};

}  // namespace bm
