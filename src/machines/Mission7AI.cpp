#include "machines/Mission7AI.h"

#include "platform/core/Reflect.h"
#include "shell/GameManager.h"

namespace bm {

void Mission7AI::Bind(TypeBuilder<Mission7AI>& t) {
    FIELD(t, total);
    STATE(t, current);
    CALL(t, Mission7Done);
}

void Mission7AI::Created() {
    instance = this;
    LionLevelScript::Created();
}

// Counting begins again from zero with each start, while total keeps the value set by the level.
void Mission7AI::Started() { current = 0; }

void Mission7AI::Mission7Done() {
    if (current >= total) {
        GameManager::instance->LevelComplete();
        return;
    }
    // The pieces done, this one included: the last of `total` pieces fills the bar, which
    // completes the level.
    GameManager::instance->Percentage(current + 1, total);
    current += 1;
}

}  // namespace bm
