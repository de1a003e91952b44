/*
 * Reveals the bucket's first child when the bucket touches something tagged "Well". Started stores
 * the child that TriggerEntered later switches on; without one, touches are still counted.
 */
#include "machines/ExcavatorHand.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace bm {

void ExcavatorHand::Bind(TypeBuilder<ExcavatorHand>& t) {
    STATE(t, objectInHand);
    STATE(t, n);
}

void ExcavatorHand::Started() {
    Transform* t = transform();
    if (t->ChildCount() > 0)
        objectInHand = t->Child(0)->gameObject();
    else
        Log::Warning("ExcavatorHand on " + gameObject()->Path() + ": the bucket has no child to show");
}

void ExcavatorHand::TriggerEntered(Collider& other) {
    if (!other.gameObject()->HasTag("Well")) return;
    ++n;
    // Nothing in this class hides it again, so further touches only raise `n`.
    if (objectInHand) objectInHand->SetActive(true);
}

}  // namespace bm
