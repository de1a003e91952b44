#pragma once
#include "platform/core/Component.h"

namespace bm {

class GameObject;

/// The excavator's digging gear worked from four on-screen controls: the upper body slews about
/// its local y axis, the boom, the fore-arm and the bucket pitch about their local z axes, each by
/// a fixed step per physics step while its control is fully deflected, within its limits.
class ExcavatorControl : public Component {
public:
    static void Bind(TypeBuilder<ExcavatorControl>& t);

    Ref<GameObject> body;  ///< the upper body
    Ref<GameObject> lBow;  ///< the boom
    Ref<GameObject> arm;   ///< the fore-arm
    Ref<GameObject> hand;  ///< the bucket
    float minBody = -180, maxBody = 180;
    float minLBow = -30, maxLBow = 30;
    float minArm = -30, maxArm = 30;
    float minHand = -60, maxHand = 60;

    void FixedStep() override;

private:
    /// Steps one joint's Euler component `axis` by `step` in the direction of `state`, when its
    /// wrapped angle is still inside the limit of that direction.
    void Move(GameObject* joint, int state, int axis, float step, float min, float max);

    int StateBody = 0, StateLBow = 0, StateArm = 0, StateHand = 0;  ///< latest control of each joint
    float angle = 0;                                                ///< the last wrapped angle measured
};

}  // namespace bm
