#include "missions/MissionAI.h"

#include "platform/core/Reflect.h"
#include "shell/GameManager.h"

namespace bm {

void MissionAI::Bind(TypeBuilder<MissionAI>& t) {
    FIELD(t, isCarControlActive);
    FIELD(t, activePercent);
    FIELD(t, onStartStatement);
    FIELD(t, onStart);
    FIELD(t, missionObjectives);
    FIELD(t, onComplete);
    STATE(t, currentObjective);
    STATE(t, totalObjectives);
    CALL(t, MissionDone);
    CALL(t, LateLevelComplete);
    CALL(t, LC);
    CALL(t, CarControls);
    CALL(t, Percentage);
}

void MissionAI::Created() { instance = this; }

void MissionAI::Started() {
    currentObjective = 0;
    totalObjectives = static_cast<int>(missionObjectives.size());
    GameManager::instance->ShowMsn(onStartStatement);
    onStart.Invoke();
}

void MissionAI::MissionDone() {
    if (currentObjective >= totalObjectives) {
        onComplete.Invoke();
        return;
    }
    missionObjectives[currentObjective].onObjectiveComplete.Invoke();
    // The event list may have moved the index (a level wired to finish the next objective at
    // once); read it again and never index past the end.
    if (currentObjective < static_cast<int>(missionObjectives.size())) {
        const std::string& briefing = missionObjectives[currentObjective].objectiveBriefing;
        if (!briefing.empty()) GameManager::instance->ShowMsn(briefing);
    }
    ++currentObjective;
    if (activePercent) GameManager::instance->Percentage(currentObjective, totalObjectives);
}

void MissionAI::LateLevelComplete(float time) { Invoke("LC", time); }

void MissionAI::LC() { GameManager::instance->LevelComplete(); }

void MissionAI::CarControls(bool status) { isCarControlActive = status; }

void MissionAI::Percentage(bool status) { activePercent = status; }

}  // namespace bm
