#pragma once
#include "ads/RewardTaker.h"
#include "platform/core/Component.h"

namespace bm {

/// Beside the level-complete panel's Double coins reward button: once the player has watched the
/// video to its end, the level's coins are counted once more (LevelCoins::DoubleOnce).
class DoubleCoinsReward : public Component, public RewardTaker {
public:
    static void Bind(TypeBuilder<DoubleCoinsReward>& t);

    void TakeReward(RewardType kind) override;
};

}  // namespace bm
