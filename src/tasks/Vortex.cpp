/*
 * Runs the well's brick sequence together with WellConstruction. An accepted brick sets `placed`,
 * hides the target's mesh and starts the brick's own construction. When that routine ends it
 * clears `placed` and calls EnableMat, which switches on the next brick or finishes the objective.
 */
#include "tasks/Vortex.h"

#include "missions/MissionAI.h"
#include "platform/anim/TweenAnimation.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "shell/ActionSound.h"
#include "shell/GameManager.h"
#include "tasks/WellConstruction.h"

namespace bm {

void Vortex::Bind(TypeBuilder<Vortex>& t) {
    FIELD(t, draggeAble);
    FIELD(t, cementFull);
    FIELD(t, cementParts);
    FIELD(t, handPointer);
    FIELD(t, currentDraggable);
    FIELD(t, placed);
    CALL(t, EnableMat);
}

void Vortex::Started() { instance = this; }

void Vortex::ShowOwnMesh(bool on) {
    if (auto* r = gameObject()->Find<MeshRenderer>()) r->SetEnabled(on);
}

void Vortex::TriggerEntered(Collider& other) {
    GameObject* brick = other.gameObject();
    Log::Info("Triggered :" + brick->name);
    if (brick->tag != "Brick") return;
    brick->tag = "Untagged";  // a brick is accepted once
    ActionSound::Play(gameObject(), "brick");
    if (GameObject* hand = handPointer.Get(); hand && hand->active()) hand->SetActive(false);
    // Planet reads this flag on release; while it is set, the brick is not tweened back to its
    // start.
    placed = true;
    ShowOwnMesh(false);
    if (auto* well = brick->Find<WellConstruction>())
        well->StartAnimation();
    else
        Log::Error("Vortex on " + gameObject()->Path() + ": brick " + brick->Path() + " has no WellConstruction");
}

void Vortex::EnableMat() {
    // The cast to int matters for an empty list: 0 >= -1 ends the objective, where an unsigned
    // size minus one would wrap to a huge number. With six bricks, index 5 is the last.
    if (currentDraggable >= static_cast<int>(draggeAble.size()) - 1) {
        GameManager::instance->FadeInOut(2);
        MissionAI::instance->MissionDone();
        Log::Info("Wall Finished... Call Mission Done");
        return;
    }
    if (currentDraggable == 0 || currentDraggable == 2 || currentDraggable == 4) {
        // Indexes 0, 2 and 4 map to stages 0, 1 and 2. Lists shorter than that are allowed: a
        // stage without an entry is skipped.
        const size_t stage = static_cast<size_t>(currentDraggable / 2);
        ActionSound::Play(gameObject(), "cement");
        if (stage < cementFull.size() && cementFull[stage]) cementFull[stage]->SetActive(true);
        if (stage < cementParts.size() && cementParts[stage]) cementParts[stage]->SetActive(false);
    }
    ++currentDraggable;
    // In range, because the check at the top has already returned for the last index.
    if (GameObject* next = draggeAble[currentDraggable].Get()) {
        if (auto* box = next->Find<BoxCollider>()) box->SetEnabled(true);
        if (auto* anim = next->Find<TweenAnimation>()) anim->Play();
    }
    ShowOwnMesh(true);
}

}  // namespace bm
