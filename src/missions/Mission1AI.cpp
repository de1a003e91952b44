#include "missions/Mission1AI.h"

#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "shell/GameManager.h"

namespace bm {

void Mission1AI::Bind(TypeBuilder<Mission1AI>& t) {
    STATE(t, total);
    STATE(t, current);
    CALL(t, L_Start);
    CALL(t, Mission1Done);
}

void Mission1AI::Created() { instance = this; }

void Mission1AI::L_Start() {
    total = static_cast<int>(World::Get().FindAllWithTag("Fence").size());
    current = 0;
}

void Mission1AI::Mission1Done() {
    ++current;
    // The last section ends the level outright (a count of none ends it at the first report);
    // the bar is never asked to show a ratio over a total of zero.
    if (current >= total) {
        // The full bar first, so it reads 100 % as the level completes.
        if (total > 0) GameManager::instance->Percentage(current, total);
        GameManager::instance->LevelComplete();
        return;
    }
    GameManager::instance->Percentage(current, total);
}

}  // namespace bm
