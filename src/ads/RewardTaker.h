#pragma once
#include "ads/RewardButton.h"

namespace bm {

/// What a component beside a RewardButton implements to give the player the reward: the button
/// tells every running taker on its object, after its own log lines, once the player has earned
/// the reward it asked for. A video closed or skipped before its end earns nothing, so no taker
/// hears of it.
class RewardTaker {
public:
    virtual ~RewardTaker() = default;
    /// The player has earned `kind` through this button.
    virtual void TakeReward(RewardType kind) = 0;
};

}  // namespace bm
