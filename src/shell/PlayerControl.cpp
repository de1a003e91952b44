#include "shell/PlayerControl.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "shell/DialougeSystem.h"
#include "shell/DialougeSystem3D.h"
#include "shell/GameManager.h"

namespace bm {

namespace {
// A conversation holds the player from the moment its object runs until it has begun to end.
bool Talking(const DialougeBase* d) { return d && d->IsRunning() && d->gameObject()->activeInTree() && !d->Ending(); }
}  // namespace

bool PlayerControl::Now() {
    if (const GameManager* gm = GameManager::instance.Get(); gm && (gm->Completed() || gm->Over())) return false;
    if (Talking(DialougeSystem3D::instance.Get()) || Talking(DialougeSystem::instance.Get())) return false;
    return true;
}

void PlayerControl::Install() { Input::SetControlAnswer(&PlayerControl::Now); }

}  // namespace bm
