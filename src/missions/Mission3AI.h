#pragma once
#include "platform/core/Component.h"

namespace bm {

class Animator;

/// The animal switches of the pond level: scene events put an animal's animator into idle, walk or
/// swim, leaving exactly one of the three bools true.
class Mission3AI : public Component {
public:
    static void Bind(TypeBuilder<Mission3AI>& t);

    /// The script of the running level.
    static inline Ref<Mission3AI> Instance;

    void Created() override;

    void CDIdle(Animator* anim);
    void CDWalk(Animator* anim);
    void CDSwim(Animator* anim);
    /// Nothing to do: the level's objectives are the mission controller's.
    void MissionDone() {}
};

}  // namespace bm
