#pragma once
#include <string>
#include <vector>

#include "missions/MissionObjectives.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace bm {

/// The mission controller of one level: shows the opening briefing, fires the start event, and
/// finishes the level's objectives strictly in order, one per MissionDone().
class MissionAI : public Component {
public:
    static void Bind(TypeBuilder<MissionAI>& t);

    /// The mission controller of the running level.
    static inline Ref<MissionAI> instance;

    bool isCarControlActive = false;                   ///< the level offers the steering-mode choice
    bool activePercent = false;                        ///< the level shows the progress bar
    std::string onStartStatement;                      ///< the opening briefing
    EventList onStart;                                 ///< fired when the mission starts
    std::vector<MissionObjectives> missionObjectives;  ///< the objectives in the order they are finished
    EventList onComplete;                              ///< fired by MissionDone() once all are finished

    void Created() override;
    void Started() override;

    /// Finishes the current objective (or fires onComplete when all are finished).
    void MissionDone();
    /// Calls LC() after `time` seconds of game time.
    void LateLevelComplete(float time);
    /// Completes the level through the level play controller.
    void LC();
    /// Sets isCarControlActive.
    void CarControls(bool status);
    /// Sets activePercent.
    void Percentage(bool status);

    /// Shows `done` of the `count` pieces of the running mission's current objective on the
    /// progress bar as a share of the whole mission: the objectives before it full, this one
    /// split into `count` steps. So a level of several rounds reads its total across all of
    /// them and only moves forward. Without a running mission (or objectives) it is done / count.
    static void ShowPieces(int done, int count);

private:
    /// Fires `list`, noting `what` fires so that MissionDone() calls from inside it are refused.
    void Fire(EventList& list, const std::string& what);

    int currentObjective = 0;     ///< index of the objective the next MissionDone() finishes
    int totalObjectives = 0;      ///< number of objectives, taken when the mission starts
    std::string firing;           ///< the list being fired by MissionDone(), empty when none
    bool nestedCallTold = false;  ///< a nested MissionDone() of this firing was reported
};

}  // namespace bm
