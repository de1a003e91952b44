#include "tasks/AsphaltDropper.h"

#include "machines/Mission7AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"

namespace bm {

namespace {
constexpr float kDrop = 0.25f;   // seconds the dropped heap takes to settle
constexpr float kHeight = 0.1f;  // height factor of a settled heap
}  // namespace

void AsphaltDropper::Bind(TypeBuilder<AsphaltDropper>&) {}

void AsphaltDropper::TriggerEntered(Collider& other) {
    GameObject* piece = other.gameObject();
    if (!piece->HasTag("ARoad")) return;
    piece->tag = "Untagged";
    ActionSound::Play(gameObject(), "spill");
    if (Mission7AI::instance)
        Mission7AI::instance->Mission7Done();
    else
        Log::Error("AsphaltDropper on " + gameObject()->Path() + ": no Mission7AI in the scene to count road piece " +
                   piece->Path());
    Transform* p = piece->transform();
    if (p->ChildCount() > 0)
        Tweens::ScaleAxis(p->Child(0), 1, kHeight, kDrop).SetEase(Ease::Linear);
    else
        // Nothing to settle on this piece; it is still counted, so the level goes on.
        Log::Error("AsphaltDropper on " + gameObject()->Path() + ": road piece " + piece->Path() +
                   " has no asphalt heap child");
}

}  // namespace bm
