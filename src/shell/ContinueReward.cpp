/*
 * Resumes a lost level when a CONTINUE reward arrives, handing extraSeconds to the GameManager;
 * other reward kinds are ignored.
 */
#include "shell/ContinueReward.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "shell/GameManager.h"

namespace bm {

void ContinueReward::Bind(TypeBuilder<ContinueReward>& t) {
    FIELD(t, extraSeconds);
    t.Check("extraSeconds", "must not be negative", [](const ContinueReward& r) { return r.extraSeconds >= 0; });
}

void ContinueReward::TakeReward(RewardType kind) {
    if (kind != RewardType::CONTINUE) return;
    GameManager* gm = GameManager::instance.Get();
    // Being over is not enough, since a completed level must not resume. A refused reward is only
    // logged, not kept for later.
    if (!gm || !gm->Over() || gm->Completed()) {
        Log::Warning("ContinueReward: no level is over, so there is nothing to continue");
        return;
    }
    gm->ContinueAfterGameOver(extraSeconds);
    Log::Info(fmt::format("Continue: the level goes on with {:g} s more", extraSeconds));
}

}  // namespace bm
