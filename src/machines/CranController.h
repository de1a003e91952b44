#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace bm {

class Transform;

/// The tower crane's controls, one step each per fixed physics step: the hook is first put at the
/// rope's end, then the jib slews 0.1 degree ("StateRotatPart"), the trolley runs along the jib at
/// one unit a second between its fixed end stops ("StateScroll") and the rope pays out or hauls in
/// 0.01 ("Rope"). A trolley held against an end stop ends the step before the rope is worked.
class CranController : public Component {
public:
    static void Bind(TypeBuilder<CranController>& t);

    Ref<Transform> rotatPart;     ///< the slewing jib; turns about its local y axis
    Ref<Transform> scrollPart;    ///< the trolley; runs along its own z axis
    float minRotatePart = 0;      ///< lower limit of the jib's wrapped yaw
    float maxRotatePart = 0;      ///< upper limit of the jib's wrapped yaw
    float minRopExtension = 0;    ///< smallest rope length value
    float maxRopExtension = 0;    ///< largest rope length value
    int StateRotatPart = 0;       ///< the slewing control read in the latest step: -1, 0 or +1
    int StateScroll = 0;          ///< the trolley control read in the latest step
    int stateRope = 0;            ///< the rope control read in the latest step
    Ref<GameObject> rope;         ///< the rope; its length is its local y scale
    Ref<GameObject> hook;         ///< the hook
    Ref<Transform> hookPosition;  ///< the point at the rope's end where the hook hangs

    /// The trolley's end stops along the jib (local z); fixed by the machine, not settings.
    static constexpr double kTrolleyIn = 0.4;
    static constexpr double kTrolleyOut = 5;

    void Started() override;
    void FixedStep() override;

private:
    /// The part, or nullptr after saying once that `field` is not set.
    Transform* Part(Transform* part, const char* field, bool& told);

    float angle = 0;  ///< the last measured slewing angle
    float yAxis = 1;  ///< the rope length value
    bool rotatPartTold = false, scrollPartTold = false, ropeTold = false, hookTold = false;
    bool hookPositionTold = false;
};

}  // namespace bm
