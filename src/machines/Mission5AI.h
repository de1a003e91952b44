#pragma once
#include "machines/LionLevelScript.h"

namespace bm {

/// The script of the level whose lion is out: switches the animation of the lion whose animator
/// the scene's events pass, with the path speed that goes with it, and captures it.
class Mission5AI : public LionLevelScript {
public:
    static void Bind(TypeBuilder<Mission5AI>& t);

    /// The script of the running level, registered when it wakes.
    static inline Ref<Mission5AI> Instance;

    void Created() override;

    /// Nothing: the level's objectives are finished by its mission controller.
    void MissionDone() {}

private:
    int currentCount = 0;  // unused
};

}  // namespace bm
