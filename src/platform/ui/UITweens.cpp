/*
 * Builds tweens from a getter and a setter on the target, which is also handed to the tween as its
 * first argument. Checked only logs a null target; the call goes on, so callers get a Tween to
 * chain settings on in every case.
 */
#include "platform/ui/UITweens.h"

#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"

namespace bm::UITweens {
namespace {
// With no target the tween is dropped at its first update, before any getter runs.
template <class T>
T* Checked(T* p, const char* what) {
    if (!p) Log::Warning(std::string("UI tween: no ") + what + " to animate");
    return p;
}
}  // namespace

Tween& Fade(Graphic* g, float to, float duration) {
    Checked(g, "graphic");
    return Tweens::Float(
        g, [g] { return g->color.a; }, [g](const float& v) { g->color.a = v; }, to, duration);
}

Tween& Fade(GroupAlpha* g, float to, float duration) {
    Checked(g, "group");
    return Tweens::Float(
        g, [g] { return g->alpha; }, [g](const float& v) { g->alpha = v; }, to, duration);
}

Tween& Fill(Image* image, float to, float duration) {
    Checked(image, "image");
    // Reading and writing through Fill and SetFill keeps both ends in range: a raw fill of 1.5
    // starts from 1.
    return Tweens::Float(
        image, [image] { return image->Fill(); }, [image](const float& v) { image->SetFill(v); }, to, duration);
}

Tween& ColorTo(Graphic* g, Color to, float duration) {
    Checked(g, "graphic");
    return Tweens::ColorTo(
        g, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration);
}

}  // namespace bm::UITweens
