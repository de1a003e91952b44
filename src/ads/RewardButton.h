#pragma once
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

namespace bm {

class GameObject;

/// The reward kind a reward button stands for.
enum class RewardType : int { BOOST5MIN, CONTINUE, DOUBLECOINS, DOUBLEOFFLINE, DOUBLELEVELUP, FLYBIRD, UNLOCKNEXT };
BM_ENUM_NAMES(RewardType, "BOOST5MIN", "CONTINUE", "DOUBLECOINS", "DOUBLEOFFLINE", "DOUBLELEVELUP", "FLYBIRD",
              "UNLOCKNEXT");

/// A button offering a rewarded video: its visible part shows while the ad mediator has one ready;
/// a press asks the mediator for it, and the mediator tells the button that asked once the player
/// has earned the reward.
class RewardButton : public Component {
public:
    static void Bind(TypeBuilder<RewardButton>& t);

    RewardType myRewardType = RewardType::BOOST5MIN;  ///< the reward kind this button grants
    Ref<GameObject> child;                            ///< the visible part of the button

    void Started() override;
    /// Shows `child`.
    void enableMe();
    /// Hides `child`.
    void disableMe();
    /// The button's click: asks the mediator for a rewarded video for this button.
    void btnOnClick();
    /// The player has earned the reward this button asked for.
    void Rewarded();
};

}  // namespace bm
