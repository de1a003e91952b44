/*
 * Handles contact with a barrier: the barrier is hidden, sound and effect play, Waste() clones the
 * debris, and MissionAI is told last.
 */
#include "tasks/BreakingSideBarriers.h"

#include "missions/MissionAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "shell/ActionSound.h"

namespace bm {

void BreakingSideBarriers::Bind(TypeBuilder<BreakingSideBarriers>& t) {
    FIELD(t, particleEmmit);
    FIELD(t, gb);
}

void BreakingSideBarriers::TriggerEntered(Collider& other) {
    GameObject* barrier = other.gameObject();
    if (!barrier->HasTag("Barrier")) return;
    // Without the tag, a further contact with this barrier returns early and is not counted twice.
    barrier->tag = "Untagged";
    barrier->SetActive(false);
    ActionSound::Play(gameObject(), "crash");
    particleEmmit.Fire();
    Waste(barrier);
    MissionAI::instance->MissionDone();
}

void BreakingSideBarriers::Waste(GameObject* barrier) {
    const Vector3 at = barrier->transform()->position();
    for (int i = static_cast<int>(gb.size()) - 1; i >= 0; --i) {
        // An empty entry keeps its number: with entry 1 empty, entries 0 and 2 still land at
        // offsets 0 and 2.
        if (!gb[i]) continue;
        float d = static_cast<float>(i);
        World::Get().Clone(gb[i].Get(), at + Vector3{d, 0, d}, Quaternion::Identity());
    }
}

}  // namespace bm
