/*
 * Turns contact callbacks into configured event lists, optionally filtered by tag. The one-shot
 * flags start true and are not set again here, so a spent event stays spent for the component's
 * life.
 */
#include "missions/OnCollisionAction.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

namespace bm {

void OnCollisionAction::Bind(TypeBuilder<OnCollisionAction>& t) {
    FIELD(t, useTag);
    STATE(t, onceEnter);
    STATE(t, onceExit);
    FIELD(t, otherTags);
    FIELD(t, On_Collision);
    FIELD(t, On_Collision_Stay);
    FIELD(t, On_Collision_Exit);
}

void OnCollisionAction::Created() {
    if (auto* body = gameObject()->Find<RigidBody>())
        body->kinematic = true;
    else
        Log::Error("OnCollisionAction on " + gameObject()->Path() + ": no RigidBody");
}

// A contact without an object, or an empty tag list, is refused, so tag mode with no tags fires
// nothing.
bool OnCollisionAction::Accepted(const GameObject* go) const {
    if (!go) return false;
    for (const std::string& tag : otherTags)
        if (go->HasTag(tag)) return true;
    return false;
}

// In tag mode the three events share onceEnter: only the first tagged event of the component's
// life fires, normally the contact's begin.

void OnCollisionAction::ContactBegan(const Collision& contact) {
    if (useTag && !Accepted(contact.gameObject)) return;
    if (onceEnter) {
        // Cleared before firing, so a contact reported from inside the list cannot fire it twice.
        onceEnter = false;
        On_Collision.Fire();
    }
}

void OnCollisionAction::ContactStayed(const Collision& contact) {
    if (useTag) {
        if (Accepted(contact.gameObject) && onceEnter) {
            onceEnter = false;
            On_Collision_Stay.Fire();
        }
        return;
    }
    // Without tags no flag limits this event: the list fires on every stay report and has to bear
    // repetition.
    On_Collision_Stay.Fire();
}

void OnCollisionAction::ContactEnded(const Collision& contact) {
    if (useTag) {
        if (Accepted(contact.gameObject) && onceEnter) {
            onceEnter = false;
            On_Collision_Exit.Fire();
        }
        return;
    }
    // A separate flag, since the begin event has normally used up onceEnter by now.
    if (onceExit) {
        onceExit = false;
        On_Collision_Exit.Fire();
    }
}

}  // namespace bm
