/*
 * Runs a level's objectives as a one-way sequence: Started() takes their number and fires the
 * opening events, then each accepted MissionDone() fires one objective's list, shows its briefing
 * and moves the index on. Other level scripts reach it through the static `instance`, and
 * ShowPieces() turns their piece counts into a share of the whole mission. GameManager::instance
 * is used unchecked, so it has to be set before Started() runs.
 */
#include "missions/MissionAI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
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

// Index and count are set before onStart fires, because its list may already report an objective
// done. That report is accepted, as onStart does not go through Fire().
void MissionAI::Started() {
    currentObjective = 0;
    totalObjectives = static_cast<int>(missionObjectives.size());
    GameManager::instance->ShowMsn(onStartStatement);
    onStart.Fire();
}

void MissionAI::MissionDone() {
    // The index moves only after the objective's list has fired, so a list (or onComplete) that
    // reports the objective done again would finish the same objective without end. Such a nested
    // call is a wiring mistake: it is left out, and said once per firing.
    if (!firing.empty()) {
        if (!nestedCallTold)
            Log::Warning("MissionAI on " + gameObject()->Path() + ": MissionDone was called again while " + firing +
                         " was firing; the nested call is ignored (finish the next objective in a later step)");
        nestedCallTold = true;
        return;
    }
    // The last objective does not fire onComplete itself: with three objectives the fourth call
    // does, and so does each later one. With no objectives the first call fires it.
    if (currentObjective >= totalObjectives) {
        Fire(onComplete, "onComplete");
        return;
    }
    if (currentObjective >= static_cast<int>(missionObjectives.size())) {
        Log::Error("MissionAI on " + gameObject()->Path() + ": objective " + std::to_string(currentObjective + 1) +
                   " is gone from missionObjectives");
        return;
    }
    Fire(missionObjectives[currentObjective].onObjectiveComplete, "the onObjectiveComplete list of objective " +
                                                                      std::to_string(currentObjective + 1) + " of " +
                                                                      std::to_string(totalObjectives));
    const std::string& briefing = missionObjectives[currentObjective].objectiveBriefing;
    if (!briefing.empty()) GameManager::instance->ShowMsn(briefing);
    ++currentObjective;
    // The index has already moved, so finishing the first of four objectives shows 1 of 4.
    if (activePercent) GameManager::instance->Percentage(currentObjective, totalObjectives);
}

// `firing` is both the guard MissionDone() tests and the text it logs, so `what` must not be
// empty.
void MissionAI::Fire(EventList& list, const std::string& what) {
    firing = what;
    nestedCallTold = false;
    list.Fire();
    firing.clear();
}

void MissionAI::LateLevelComplete(float time) { CallLater("LC", time); }

void MissionAI::LC() { GameManager::instance->LevelComplete(); }

void MissionAI::CarControls(bool status) { isCarControlActive = status; }

void MissionAI::Percentage(bool status) { activePercent = status; }

void MissionAI::ShowPieces(int done, int count) {
    MissionAI* m = instance.Get();
    if (!m || m->totalObjectives <= 0 || count <= 0) {
        GameManager::instance->Percentage(done, count);
        return;
    }
    // In the second of four objectives, 3 of 5 pieces give 1 * 5 + 3 = 8 of 20, or 40 %.
    GameManager::instance->Percentage(m->currentObjective * count + done, m->totalObjectives * count);
}

}  // namespace bm
