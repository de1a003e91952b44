#pragma once
#include "platform/core/Component.h"

namespace bm {

class Animator;

/// The animal switches of the arrivals level: scene events put an animal's animator into idle, walk or
/// swim, leaving exactly one of the three bools true.
class Mission4AI : public Component {
public:
    static void Bind(TypeBuilder<Mission4AI>& t);

    /// The script of the running level.
    static inline Ref<Mission4AI> instance;

    void Created() override;

    void CDIdle(Animator* anim);
    void CDWalk(Animator* anim);
    void CDSwim(Animator* anim);
    /// Nothing to do: the level's objectives are the mission controller's.
    void Mission4Done() {}
};

}  // namespace bm
