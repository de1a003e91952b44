/*
 * Supplies the entry and the ending of a conversation that hands over to the level. The ending
 * runs at once when the lines are used up, with no walk to wait for: it asks the GameManager for a
 * fade and MissionAI for completion, then removes its own object.
 */
#include "shell/DialougeSystem3D.h"

#include "missions/MissionAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "shell/GameManager.h"

namespace bm {

void DialougeSystem3D::Bind(TypeBuilder<DialougeSystem3D>&) {}

void DialougeSystem3D::Created() { instance = Ref<DialougeSystem3D>(this); }

void DialougeSystem3D::PlacePeople() {
    // A character without a place stays where it stands.
    if (person1.newLocationOfPerson)
        MovePersonToNewLocation(person1.personTransform.Get(), person1.newLocationOfPerson.Get());
    else
        Log::Info("person 1: new position is not assigned");
    // A missing place for person 2 is skipped without a log line.
    if (person2.newLocationOfPerson)
        MovePersonToNewLocation(person2.personTransform.Get(), person2.newLocationOfPerson.Get());
}

void DialougeSystem3D::EndConversation() { DialougeEnd(); }

void DialougeSystem3D::DialougeEnd() {
    Log::Info("....Dialouge Ends Here");
    if (GameManager::instance)
        GameManager::instance->FadeInOut(2);
    else
        Log::Warning("DialougeSystem3D: no GameManager to fade the screen");
    if (MissionAI::instance)
        MissionAI::instance->MissionDone();
    else
        Log::Warning("DialougeSystem3D: no MissionAI to complete the objective");
    // Reached even when either instance above is missing, since those cases only log.
    Destroy(gameObject());
}

}  // namespace bm
