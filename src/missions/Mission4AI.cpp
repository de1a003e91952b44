#include "missions/Mission4AI.h"

#include "missions/AnimalSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "shell/ActionSound.h"

namespace bm {

void Mission4AI::Bind(TypeBuilder<Mission4AI>& t) {
    CALL(t, CDIdle);
    CALL(t, CDWalk);
    CALL(t, CDSwim);
    CALL(t, Mission4Done);
}

// A later created component replaces an earlier one in the static slot.
void Mission4AI::Created() { instance = this; }

void Mission4AI::CDIdle(Animator* anim) { AnimalSwitch::Set(this, anim, "Idle"); }
void Mission4AI::CDWalk(Animator* anim) {
    // The zoo's animals call out as they set off; a call still going is not cut short.
    if (anim) ActionSound::Play(anim->gameObject(), "animals", false);
    AnimalSwitch::Set(this, anim, "Walk");
}
void Mission4AI::CDSwim(Animator* anim) { AnimalSwitch::Set(this, anim, "Swim"); }

}  // namespace bm
