#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/time/Routine.h"

namespace bm {

/// A cage site: when the kit named `otherName` enters its trigger, the kit's pieces (its direct
/// children) gather at the site's centre and fly one after the other, `timeToAdd` seconds apart,
/// back to their places on the kit. Two seconds after the last piece the hook is given its next
/// load, the objective is finished and the site goes away.
class CageConstruction : public Component {
public:
    static void Bind(TypeBuilder<CageConstruction>& t);

    std::string otherName;  ///< exact name of the kit that starts the construction
    float timeToAdd = 0;    ///< seconds between two pieces

    void Started() override;
    void TriggerEntered(Collider& other) override;

    /// Records every piece's local placement, then puts it at the site's centre unturned.
    void GetOriginalTransform();
    /// Starts the flights of piece `n` and of every later piece, then the completion routine. A
    /// piece number outside the kit (below 0, or past its last piece) is refused with a log line.
    void NewConstructionMagic(int n);
    /// Waits timeToCallMissionDone, then the hook's next load, the objective, and the site off.
    Routine WaitForComplete();

private:
    // The flights from piece `n` on (the kit's arrival starts them at 0, also for a kit without pieces).
    void Release(int n);

    bool once = true;
    float delay = 0.01f;
    float timeToCallMissionDone = 0;
    Ref<GameObject> temp;
    int total = 0;
    int current = 0;
    std::vector<Ref<Transform>> childs;
    std::vector<Vector3> initPos, initAngle, initScale;
    Vector3 zero{0, 0, 0};
};

}  // namespace bm
