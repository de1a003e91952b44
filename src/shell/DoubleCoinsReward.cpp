/*
 * Passes a DOUBLECOINS reward on to the level's coin counter and ignores other kinds; without a
 * counter it only logs a warning.
 */
#include "shell/DoubleCoinsReward.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "shell/LevelCoins.h"

namespace bm {

void DoubleCoinsReward::Bind(TypeBuilder<DoubleCoinsReward>&) {}

void DoubleCoinsReward::TakeReward(RewardType kind) {
    if (kind != RewardType::DOUBLECOINS) return;
    if (LevelCoins* coins = LevelCoins::instance.Get())
        coins->DoubleOnce();
    else
        Log::Warning("DoubleCoinsReward: no LevelCoins counts this level's coins");
}

}  // namespace bm
