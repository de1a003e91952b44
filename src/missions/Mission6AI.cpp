#include "missions/Mission6AI.h"

#include "missions/MissionAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "tasks/PlacingPalet.h"

namespace bm {

void Mission6AI::Bind(TypeBuilder<Mission6AI>& t) {
    FIELD(t, placingObj);
    FIELD(t, placingPrefab);
    FIELD(t, arrow);
    STATE(t, total);
    STATE(t, current);
    CALL(t, StartAgain);
    CALL(t, Mission6Done);
}

void Mission6AI::Created() { instance = this; }

void Mission6AI::Started() { StartAgain(); }

void Mission6AI::StartAgain() {
    total = static_cast<int>(World::Get().FindAllWithTag("Fence").size());
    current = 0;
}

void Mission6AI::Mission6Done() {
    ++current;
    if (current < total) {
        // Of both rounds together, so the bar never falls back when the second one begins.
        MissionAI::ShowPieces(current, total);
        return;
    }
    // Reports past the end finish the next objective again, one each.
    MissionAI::instance->MissionDone();
    if (PlacingPalet* p = placingObj.Get())
        p->placingPrefab = placingPrefab;
    else
        Log::Error("Mission6AI on " + gameObject()->Path() + ": no placingObj to hand the new fence part");
    if (GameObject* a = arrow.Get()) a->SetActive(true);
    Log::Info("Mission Done From_____");
}

}  // namespace bm
