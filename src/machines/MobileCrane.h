#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

namespace bm {

class Transform;

/// The mobile crane's four controls, one step each per fixed physics step: the main boom pitches,
/// the inner boom slides, the rope pays out or hauls in and the turntable turns, read from the
/// named axes "BigPart", "InnerPart", "Rope" and "StateRotatPart" in that order. After them the
/// hook is put at the rope's end and the rope is turned back against the boom's pitch so that it
/// hangs straight down. A part left unset makes its control do nothing (said once in the log).
class MobileCrane : public Component {
public:
    static void Bind(TypeBuilder<MobileCrane>& t);

    Ref<Transform> rotatPart;         ///< the turntable; turns about its local y axis
    float maxRotatePart = 0;          ///< upper limit of the turntable's wrapped yaw
    float minRotatePart = 0;          ///< lower limit of the turntable's wrapped yaw
    Ref<Transform> bigPart;           ///< the main boom; pitches about its local x axis
    Ref<Transform> innerPart;         ///< the inner boom; slides along its own z axis
    Ref<Transform> rope;              ///< the rope; its length is its local y scale
    Ref<Transform> hookPos;           ///< the point at the rope's end where the hook hangs
    Ref<Transform> hook;              ///< the hook
    float bigPartMax = 0;             ///< upper limit of the boom's wrapped pitch
    float bigPartMin = 0;             ///< lower limit of the boom's wrapped pitch
    float maxOutInnerPart = 0;        ///< largest local z of the inner boom
    float minInnerPart = 0;           ///< smallest local z of the inner boom
    float ropeExtensionMaxValue = 0;  ///< largest rope length value
    float ropeExtensionMinValue = 0;  ///< smallest rope length value
    float angle = 0;                  ///< the last wrapped angle the boom or turntable control measured

    void Started() override;
    void FixedStep() override;

    /// One step of the boom pitch: -1 raises by one degree while above bigPartMin, +1 lowers
    /// while below bigPartMax; other values do nothing.
    void BigPartUpDown(int n);
    /// One step of the inner boom: +1 out while below maxOutInnerPart, -1 in while above
    /// minInnerPart, at 2 units per second.
    void InnerPartMove(int n);
    /// One step of the rope: -1 pays out 0.1 while below the largest length, +1 hauls in 0.1
    /// while above the smallest.
    void RopeControl(int n);
    /// One step of the turntable: -1 turns one degree down while above minRotatePart, +1 up
    /// while below maxRotatePart.
    void RotateControl(int n);

    /// `degrees` as a signed angle in (-180, 180]: 360 is taken off angles above 180.
    static float Wrap(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

private:
    /// The part, or nullptr after saying once that `field` is not set.
    Transform* Part(const Ref<Transform>& part, const char* field, bool& told);

    float yAxis = 0;              ///< current rope length value
    Vector3 bigPartRot{1, 0, 0};  ///< the boom's step: one degree of pitch
    bool rotatPartTold = false, bigPartTold = false, innerPartTold = false, ropeTold = false;
    bool hookTold = false, hookPosTold = false;
};

}  // namespace bm
