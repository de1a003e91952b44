#include "tasks/AsphaltSpreader.h"

#include "missions/Mission8AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"
#include "tasks/ExtensionMethods.h"

namespace bm {

namespace {
constexpr float kFlatten = 0.5f;  // seconds the heap takes to spread flat
}  // namespace

void AsphaltSpreader::Bind(TypeBuilder<AsphaltSpreader>& t) { FIELD(t, asphaltMaterial); }

void AsphaltSpreader::TriggerEntered(Collider& other) {
    GameObject* patch = other.gameObject();
    if (!patch->HasTag("ARoad")) return;
    patch->tag = "Untagged";
    ActionSound::Play(gameObject(), "soil");
    Transform* p = patch->transform();
    if (p->ChildCount() > 0)
        Tweens::ScaleAxis(p->Child(0), 1, 0, kFlatten).SetEase(Ease::Linear);
    else
        // Nothing to spread on this patch; it is still finished and counted, so the level goes on.
        Log::Error("AsphaltSpreader on " + gameObject()->Path() + ": road patch " + patch->Path() +
                   " has no asphalt heap child to spread");
    ExtensionMethods::ChangeMaterial(patch, asphaltMaterial);
    Mission8AI::instance->Mission8Done();
}

}  // namespace bm
