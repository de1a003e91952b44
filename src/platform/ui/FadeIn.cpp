/*
 * Fades a panel in through its GroupAlpha: Created stores the group's alpha as the goal, and
 * Enabled drops it to nearly clear and tweens it back. Created has to come first, or the lowered
 * value would be taken as the goal.
 */
#include "platform/ui/FadeIn.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/math/Ease.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/UITweens.h"

namespace bm {

namespace {
constexpr float kStartAlpha = 0.02f;  // visible to presses at once, not yet to the eye
}  // namespace

void FadeIn::Bind(TypeBuilder<FadeIn>& t) {
    FIELD(t, duration);
    t.Check("duration", "must not be negative", [](const FadeIn& f) { return f.duration >= 0; });
}

void FadeIn::Created() {
    if (GroupAlpha* g = gameObject()->Find<GroupAlpha>())
        target_ = g->alpha;
    else
        Log::Warning("FadeIn on \"" + gameObject()->Path() + "\": no GroupAlpha to fade");
}

void FadeIn::Enabled() {
    GroupAlpha* g = gameObject()->Find<GroupAlpha>();
    // A goal at or below the starting alpha leaves nothing to fade up to.
    if (!g || duration <= 0 || target_ <= kStartAlpha) return;
    g->alpha = kStartAlpha;
    UITweens::Fade(g, target_, duration).SetUpdate(true).SetEase(Ease::OutQuad);
}

}  // namespace bm
