/*
 * Switches an animator between three exclusive bools on behalf of the component that asks, which
 * is used only to name the source in the log.
 */
#include "missions/AnimalSwitch.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bm {

void AnimalSwitch::Set(const Component* script, Animator* anim, std::string_view on) {
    if (!anim) {
        Log::Error(script->TypeName() + " on " + script->gameObject()->Path() + ": no animator to switch to " +
                   std::string(on));
        return;
    }
    // The wanted state is skipped here, so a bool that is already true is not dropped and raised
    // again.
    for (const char* state : {"Idle", "Walk", "Swim"})
        if (on != state) anim->SetBool(state, false);
    anim->SetBool(std::string(on), true);
}

}  // namespace bm
