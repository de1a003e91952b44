#pragma once
#include <string>

#include "platform/core/EventList.h"

namespace bm {

/// One objective of a mission: the briefing shown once it is finished (the instruction for the
/// next step; empty for none) and the event list fired when it is finished.
struct MissionObjectives {
    static void Bind(TypeBuilder<MissionObjectives>& t);

    std::string objectiveBriefing;  ///< shown right after this objective is finished
    EventList onObjectiveComplete;  ///< fired when this objective is finished
};

}  // namespace bm
