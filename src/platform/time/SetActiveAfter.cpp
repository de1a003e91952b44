#include "platform/time/SetActiveAfter.h"

#include "platform/core/GameObject.h"

namespace bm {

namespace {

// The routine keeps a handle, so an object destroyed during the wait is left alone.
Routine SwitchAfter(Ref<GameObject> target, float seconds, bool active) {
    co_await WaitSeconds{seconds};
    if (GameObject* g = target.Get()) g->SetActive(active);
}

}  // namespace

Routine SetActiveAfter(GameObject* target, float seconds, bool active) {
    return SwitchAfter(Ref<GameObject>(target), seconds, active);
}

}  // namespace bm
