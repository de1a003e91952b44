/*
 * Takes a hook through its loads one at a time. TriggerEntered picks a load and reports to
 * MissionAI, FixedStep holds it at the hook, and ActiveNextPickAble ends the carry and readies the
 * next. The carry rests on shared state: `picked` refuses a second load, `once` switches the
 * carrying off and `temp` holds the load.
 */
#include "machines/HookPick.h"

#include "missions/MissionAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "shell/ActionSound.h"
#include "shell/GameManager.h"

namespace bm {

void HookPick::Bind(TypeBuilder<HookPick>& t) {
    FIELD(t, tagsToBePicked);
    FIELD(t, objectsAnim);
    FIELD(t, pickAbles);
    STATE(t, count);
    STATE(t, temp);
    CALL(t, ObjectToActive);
    CALL(t, ActiveNextPickAble);
}

void HookPick::Created() {
    instance = this;
    // The hook only notices loads: it is a trigger, moved by the crane and never by physics.
    if (auto* box = gameObject()->Find<BoxCollider>())
        box->isTrigger = true;
    else
        Log::Error("HookPick on " + gameObject()->Path() + ": no BoxCollider; the hook picks nothing");
    if (auto* body = gameObject()->Find<RigidBody>())
        body->kinematic = true;
    else
        Log::Error("HookPick on " + gameObject()->Path() + ": no RigidBody; the hook picks nothing");
    count = 0;
}

void HookPick::Started() {
    // Both flags are static and outlive any one hook, so without this reset a new scene would
    // begin with the values the last one left.
    once = true;
    picked = false;
}

void HookPick::TriggerEntered(Collider& other) {
    GameObject* load = other.gameObject();
    if (!load || load->tag != tagsToBePicked || picked) return;
    // The carry state is set before the calls below, so whatever they reach already sees this load
    // as picked.
    once = false;
    picked = true;
    temp = load;
    load->tag = "Untagged";  // never picked again
    ActionSound::Play(gameObject(), "hook");
    ObjectToActive(load->name);
    MissionAI::instance->MissionDone();
    // The objective's event list may have switched things around: look at the load again.
    if (GameObject* l = temp.Get())
        if (GameObject* indicator = l->Child(0)) indicator->SetActive(false);
}

void HookPick::FixedStep() {
    GameObject* load = temp.Get();
    if (once || !load) return;
    load->transform()->SetPosition(transform()->position());
}

void HookPick::ObjectToActive(const std::string& naam) {
    // Unset entries are skipped, and of several objects with the same name only the first is
    // switched on.
    for (const Ref<GameObject>& o : objectsAnim)
        if (GameObject* go = o.Get(); go && go->name == naam) {
            go->SetActive(true);
            return;
        }
}

void HookPick::ActiveNextPickAble() {
    // With three loads, successive calls take `count` to 1, 2 and 3; the third completes the level
    // and returns with `picked` still true, so nothing more is lifted.
    ++count;
    if (count >= static_cast<int>(pickAbles.size())) {
        // The last load stays on the hook.
        GameManager::instance->LevelComplete();
        return;
    }
    if (GameObject* next = pickAbles[count].Get()) {
        if (auto* box = next->Find<BoxCollider>()) box->SetEnabled(true);
        if (GameObject* indicator = next->Child(0)) indicator->SetActive(true);
    } else {
        Log::Error("HookPick on " + gameObject()->Path() + ": pickAbles[" + std::to_string(count) + "] is not set");
    }
    // Reached even when the next entry is unset, so the hook is free again either way. From here
    // FixedStep no longer moves the old load.
    once = true;
    picked = false;
    temp = nullptr;
}

}  // namespace bm
