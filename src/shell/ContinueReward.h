#pragma once
#include "ads/RewardTaker.h"
#include "platform/core/Component.h"

namespace bm {

/// Beside the game-over panel's Continue reward button: once the player has watched the video to
/// its end, the level goes on where it stood, with `extraSeconds` more on its countdown.
class ContinueReward : public Component, public RewardTaker {
public:
    static void Bind(TypeBuilder<ContinueReward>& t);

    float extraSeconds = 30;  ///< seconds added to the countdown, default 30

    void TakeReward(RewardType kind) override;
};

}  // namespace bm
