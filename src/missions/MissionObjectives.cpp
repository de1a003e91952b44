/*
 * Registers an objective's briefing and event list with the reflection builder.
 */
#include "missions/MissionObjectives.h"

namespace bm {

void MissionObjectives::Bind(TypeBuilder<MissionObjectives>& t) {
    FIELD(t, objectiveBriefing);
    FIELD(t, onObjectiveComplete);
}

}  // namespace bm
