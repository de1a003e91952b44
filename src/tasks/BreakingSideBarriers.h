#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace bm {

class Collider;

/// The barrier breaker's contact: a side barrier ("Barrier") it touches disappears, the effect
/// event fires, its debris is thrown beside where it stood, and one objective is finished.
class BreakingSideBarriers : public Component {
public:
    static void Bind(TypeBuilder<BreakingSideBarriers>& t);

    EventList particleEmmit;          ///< fired once per broken barrier (a dust burst)
    std::vector<Ref<GameObject>> gb;  ///< debris templates

    void TriggerEntered(Collider& other) override;
    /// Spawns a copy of every debris template beside `barrier`, the last first: template i at the
    /// barrier's position plus (i, 0, i), unturned, at the root of the scene.
    void Waste(GameObject* barrier);
};

}  // namespace bm
