/*
 * Registers itself as Instance on creation, then runs the base class's setup.
 */
#include "machines/Mission5AI.h"

#include "platform/core/Reflect.h"

namespace bm {

void Mission5AI::Bind(TypeBuilder<Mission5AI>& t) { CALL(t, MissionDone); }

void Mission5AI::Created() {
    Instance = this;
    LionLevelScript::Created();
}

}  // namespace bm
