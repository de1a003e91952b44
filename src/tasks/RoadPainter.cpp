/*
 * Reacts to a trigger contact with a road piece by reporting it to the level's counter and
 * tweening its height to zero before destroying it.
 */
#include "tasks/RoadPainter.h"

#include "missions/Mission9AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"

namespace bm {

namespace {
constexpr float kFlatten = 0.25f;  // seconds the painted piece takes to flatten before it goes
}  // namespace

void RoadPainter::Bind(TypeBuilder<RoadPainter>&) {}

void RoadPainter::TriggerEntered(Collider& other) {
    GameObject* piece = other.gameObject();
    if (!piece->HasTag("ARoad")) return;
    // The piece stays in the scene while it flattens; without its tag a second contact cannot
    // count it again.
    piece->tag = "Untagged";
    ActionSound::Play(gameObject(), "paint");
    Mission9AI::instance->Mission9Done();
    // The callback runs a quarter of a second later, so it holds a reference it can test in case
    // the piece has already gone.
    Ref<GameObject> gone = piece;
    Tweens::ScaleAxis(piece->transform(), 1, 0, kFlatten).SetEase(Ease::Linear).OnComplete([gone] {
        if (gone) World::Get().Destroy(gone.Get());
    });
}

}  // namespace bm
