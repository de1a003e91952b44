/*
 * Moves both speakers to their places at the start and, once the base class finds no lines left,
 * turns each around and starts a two-second move for it. A finished closing move calls
 * DialougeEnd, which removes the controller's object. A conversation whose first speaker has no
 * lines goes to DialougeEnd directly, without the closing moves.
 */
#include "shell/DialougeSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/time/Tween.h"

namespace bm {

void DialougeSystem::Bind(TypeBuilder<DialougeSystem>& t) { CALL(t, MoveToPreviousLocation); }

void DialougeSystem::Created() { instance = Ref<DialougeSystem>(this); }

void DialougeSystem::PlacePeople() {
    MovePersonToNewLocation(person1.personTransform.Get(), person1.newLocationOfPerson.Get());
    MovePersonToNewLocation(person2.personTransform.Get(), person2.newLocationOfPerson.Get());
}

void DialougeSystem::EndConversation() {
    MoveToPreviousLocation(person1.personTransform.Get(), person1.oldLoc.Get());
    MoveToPreviousLocation(person2.personTransform.Get(), person2.oldLoc.Get());
}

void DialougeSystem::MoveToPreviousLocation(Transform* personTr, Transform* oldLoc) {
    if (!personTr || !oldLoc) {
        Log::Warning(gameObject()->name + ": MoveToPreviousLocation needs a character and its place");
        return;
    }
    Vector3 e = personTr->localEuler();
    personTr->SetLocalEuler({e.x, e.y + 180, e.z});
    // The callback holds a Ref and tests it because the first move to finish destroys this object,
    // so the second may find the controller gone.
    Ref<DialougeSystem> self(this);
    Tweens::Move(personTr, oldLoc->localPosition(), 2).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->DialougeEnd();
    });
}

void DialougeSystem::DialougeEnd() {
    // Both characters arrive together and each ends the conversation; the second end only logs.
    Log::Info("....Dialouge Ends Here");
    Destroy(gameObject());
}

}  // namespace bm
