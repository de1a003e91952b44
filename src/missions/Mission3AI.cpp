#include "missions/Mission3AI.h"

#include "missions/AnimalSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "shell/ActionSound.h"

namespace bm {

void Mission3AI::Bind(TypeBuilder<Mission3AI>& t) {
    CALL(t, CDIdle);
    CALL(t, CDWalk);
    CALL(t, CDSwim);
    CALL(t, MissionDone);
}

// The component created last holds the static slot.
void Mission3AI::Created() { Instance = this; }

void Mission3AI::CDIdle(Animator* anim) { AnimalSwitch::Set(this, anim, "Idle"); }
void Mission3AI::CDWalk(Animator* anim) {
    // The zoo's animals call out as they set off; a call still going is not cut short.
    if (anim) ActionSound::Play(anim->gameObject(), "animals", false);
    AnimalSwitch::Set(this, anim, "Walk");
}
void Mission3AI::CDSwim(Animator* anim) { AnimalSwitch::Set(this, anim, "Swim"); }

}  // namespace bm
