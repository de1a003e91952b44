#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

/// The pace of one joint of a machine. Each machine moves its joints by its own fixed amount per
/// physics step; this component, on the joint itself, scales whatever the joint moved since the
/// last step by `factor`, so that every machine turns, pitches and runs its joints at the game's
/// one pace. `channel` names what the joint moves: "eulerX", "eulerY" or "eulerZ" (a local
/// Euler angle in degrees, read signed in (-180, 180]) or "positionZ" (the local z position).
/// The scaled part never carries the joint past `min`..`max` (the machine's own limits).
class JointPace : public Component {
public:
    static void Bind(TypeBuilder<JointPace>& t);

    std::string channel = "eulerY";  ///< what the joint moves
    float factor = 1;                ///< the joint's pace over its machine's own
    float min = -180;                ///< lowest value the pace takes the joint to
    float max = 180;                 ///< highest value the pace takes the joint to

    void Started() override;
    void FixedStep() override;

private:
    float Read() const;
    void Write(float value);

    float last = 0;  ///< the value at the end of the last step
};

}  // namespace bm
