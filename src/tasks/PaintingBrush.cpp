/*
 * Turns the brush's position into painted tiles and a progress share. The start counts the tiles,
 * finds the tip and makes the first bar step. After that each physics step casts one ray, and a
 * hit on a "Floor" tile runs through ChangeMaterial into FillBar, which also reports the finished
 * level. Press and release do not gate the painting; they only log and send the brush home.
 */
#include "tasks/PaintingBrush.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "shell/ActionSound.h"
#include "shell/GameManager.h"

namespace bm {

namespace {
const Color kPaint{0.7686f, 0.6078f, 0.4705f, 1};
}  // namespace

void PaintingBrush::Bind(TypeBuilder<PaintingBrush>& t) {
    FIELD(t, workPercentValue);
    FIELD(t, workPercentFillImg);
    FIELD(t, parentObject);
    FIELD(t, camTrackPad);
    FIELD(t, pointerHand);
    STATE(t, total);
    STATE(t, remaining);
    STATE(t, p);
    STATE(t, childr);
    STATE(t, originalPos);
    STATE(t, temp);
    CALL(t, ChangeMaterial);
    CALL(t, FillBar);
}

// Must run before the first stroke: it sets the tile count that FillBar divides by and the tip
// that FixedStep casts from. `remaining` is zeroed before the closing FillBar, so the count stands
// at 1 before any tile is painted.
void PaintingBrush::Started() {
    if (parentObject) {
        total = static_cast<float>(parentObject->gameObject()->children().size());
    } else {
        Log::Info("PaintingBrush on " + gameObject()->Path() + ": no parentObject; there are no tiles to paint");
        total = 0;
    }
    if (total == 0 && parentObject)
        Log::Info("PaintingBrush on " + gameObject()->Path() + ": parentObject " + parentObject->gameObject()->Path() +
                  " has no tiles; the bar stays empty");
    remaining = 0;
    GameObject* tip = gameObject()->Child(0);
    childr = tip ? tip->transform() : nullptr;
    if (!tip)
        Log::Info("PaintingBrush on " + gameObject()->Path() +
                  ": the brush has no tip (first child); it paints nothing");
    originalPos = transform()->position();
    if (camTrackPad) camTrackPad->SetActive(false);
    FillBar();
}

// At most one tile is painted per step. Only the hit reported by the ray counts, so an object
// without the tag in front of a tile shields it.
void PaintingBrush::FixedStep() {
    if (!childr) return;
    RayHit hit;
    if (!Physics::CastRay(childr->position(), Vector3(0, 0, 1), hit)) return;
    if (!hit.gameObject->HasTag("Floor")) return;
    temp = hit.transform;
    hit.gameObject->tag = "Untagged";  // a tile is painted once
    ChangeMaterial(temp.Get());
}

void PaintingBrush::PointerPressed(const PointerEventData&) { Log::Info("Brush Down"); }

void PaintingBrush::PointerReleased(const PointerEventData&) {
    Log::Info("Brush Up");
    // The ray keeps running during this one-second return, so tiles the tip crosses on the way
    // back are painted too.
    Tweens::Move(transform(), originalPos, 1);
}

void PaintingBrush::ChangeMaterial(Transform* t) {
    if (!t) return;
    GameObject* tile = t->gameObject();
    // With its collider off the tile no longer stops the ray.
    if (auto* box = tile->Find<BoxCollider>()) box->SetEnabled(false);
    ActionSound::Play(gameObject(), "paint", false);  // one spray over a stroke of tiles
    if (auto* r = tile->Find<MeshRenderer>()) {
        // Both lambdas hold their own copy of the material pointer, which keeps the material alive
        // while the colour tween runs.
        if (MaterialPtr m = r->material()) {
            Tweens::ColorTo(
                r, [m] { return m->color; }, [m](const Color& c) { m->SetColor(c); }, kPaint, 0.5f)
                .SetEase(Ease::Linear);
        }
    }
    FillBar();
}

// `remaining` counts upwards despite its name. With 50 tiles the start gives 1/50 = 2%, not yet
// above the limit that hides the hand; the first tile gives 4% and hides it. The 49th tile gives
// 50/50 and completes the level, while the 48th reaches only 98%.
void PaintingBrush::FillBar() {
    remaining += 1;
    // Without tiles there is nothing to count: the bar stays empty and the level goes on.
    p = total > 0 ? remaining / total : 0.0f;
    if (workPercentValue) workPercentValue->text = fmt::format("{:.1f}%", p * 100);
    if (workPercentFillImg) UITweens::Fill(workPercentFillImg.Get(), p, 1);
    if (p > 0.02f && pointerHand) pointerHand->SetActive(false);
    if (p >= 0.99f) {
        if (auto* gm = World::Get().FindInScenes<GameManager>()) gm->LevelComplete();
    }
}

}  // namespace bm
