#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/time/Routine.h"

namespace bm {

/// A brick of the well: when the brick target accepts it, a copy of the template piece is made
/// for every marker of its course group and flies from the brick to the marker, `timeToAdd`
/// seconds after the one before; two seconds after the last the target offers the next brick.
class WellConstruction : public Component {
public:
    static void Bind(TypeBuilder<WellConstruction>& t);

    Ref<GameObject> otherParent;    ///< the course group: its children mark where the pieces go
    Ref<GameObject> placingPrefab;  ///< the piece copied; empty: the course group's first child
    float timeToAdd = 0;            ///< seconds between two pieces

    void Started() override;

    /// Builds the course: one copy per marker counted now, then the completion routine.
    void StartAnimation();
    /// Starts the copies of marker `n` and of every later marker, then the completion routine.
    void ConstructionMagic(int n);
    /// Waits timeToCallMissionDone, then hands over to the brick target and goes away.
    Routine WaitForComplete();

private:
    float delay = 0.01f;
    float timeToCallMissionDone = 0;
    Ref<GameObject> temp;
    int total = 0;
    int current = 0;
    Vector3 orgScale{1, 1, 1};
    Vector3 currentPos, currentScale;
    Quaternion currentRot;
};

}  // namespace bm
