#include "machines/ExcavatorHandDigging.h"

#include <algorithm>

#include "missions/MissionAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Particles.h"
#include "shell/ActionSound.h"

namespace bm {

namespace {
constexpr int kLastDiggable = 3;  // layers past this index never become diggable

void Show(const Ref<GameObject>& gb, bool on) {
    if (gb) gb->SetActive(on);
}
}  // namespace

void ExcavatorHandDigging::Bind(TypeBuilder<ExcavatorHandDigging>& t) {
    FIELD(t, pondObjects);
    FIELD(t, sandInTroley);
    FIELD(t, sandInHand);
    FIELD(t, arrowInTroley);
    FIELD(t, arrowInPond);
    FIELD(t, sandParticle);
    STATE(t, pondObjectsName);
    STATE(t, dropCount);
    STATE(t, picked);
    CALL(t, ActiveCollider);
    CALL(t, PickIt);
    CALL(t, DropIt);
}

void ExcavatorHandDigging::Started() {
    pondObjectsName.clear();
    // Names are copied once, so touches are matched against the names the layers had at the start.
    for (auto& layer : pondObjects) pondObjectsName.push_back(layer ? layer->name : std::string());
    ActiveCollider(dropCount);
}

void ExcavatorHandDigging::ActiveCollider(int n) {
    if (n < 0 || n > kLastDiggable) return;
    if (n >= static_cast<int>(pondObjects.size()) || !pondObjects[n]) {
        // A pond with fewer layers: the scoop itself is complete, there is just nothing further to dig.
        Log::Warning("ExcavatorHandDigging on " + gameObject()->Path() + ": the pond has no layer " +
                     std::to_string(n) + " to make diggable");
        return;
    }
    pondObjects[n]->Add<MeshCollider>();
}

void ExcavatorHandDigging::TriggerEntered(Collider& other) {
    GameObject* gb = other.gameObject();
    if (gb->HasTag("Troley") && picked) DropIt();
    if (picked) return;
    if (std::find(pondObjectsName.begin(), pondObjectsName.end(), gb->name) != pondObjectsName.end()) {
        PickIt(gb);
        picked = true;
    }
}

void ExcavatorHandDigging::PickIt(GameObject* gb) {
    ActionSound::Play(gameObject(), "scoop");
    Show(arrowInPond, false);
    Show(arrowInTroley, true);
    if (sandParticle) sandParticle->Play();
    // Called by name, the layer may be missing: the scoop ends here, as with any empty reference.
    Ref<GameObject>(gb)->SetActive(false);
    Show(sandInHand, true);
    ActiveCollider(dropCount + 1);
}

void ExcavatorHandDigging::DropIt() {
    ActionSound::Play(gameObject(), "soil");
    Show(arrowInPond, true);
    Show(arrowInTroley, false);
    if (dropCount >= static_cast<int>(sandInTroley.size()) - 1) {
        // The last load stays in the bucket: the objective is done and nothing more is scooped.
        Show(arrowInPond, false);
        Show(arrowInTroley, false);
        MissionAI::instance->MissionDone();
        return;
    }
    if (sandParticle) sandParticle->Play();
    Show(sandInHand, false);
    Show(sandInTroley[dropCount], true);
    ++dropCount;
    picked = false;
}

}  // namespace bm
