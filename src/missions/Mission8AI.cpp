#include "missions/Mission8AI.h"

#include "missions/MissionAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace bm {

void Mission8AI::Bind(TypeBuilder<Mission8AI>& t) {
    FIELD(t, smallQuads);
    STATE(t, total);
    STATE(t, current);
    CALL(t, Mission8Done);
    CALL(t, DeactiveAll);
}

void Mission8AI::Created() { instance = this; }

void Mission8AI::Started() {
    total = static_cast<int>(World::Get().FindAllWithTag("Fence").size()) - 1;
    current = 0;
}

void Mission8AI::Mission8Done() {
    ++current;
    // A count of none (or a single tagged object) finishes at the first report, so the bar is
    // never asked for a ratio over zero.
    if (current >= total) {
        DeactiveAll();
        MissionAI::instance->MissionDone();
        current = 0;
        return;
    }
    // Of all the passes together, so the bar never falls back when the next pass begins.
    MissionAI::ShowPieces(current, total);
}

void Mission8AI::DeactiveAll() {
    for (auto& q : smallQuads)
        if (q) q->SetActive(false);
}

}  // namespace bm
