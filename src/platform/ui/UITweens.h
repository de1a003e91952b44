#pragma once
#include "platform/math/Color.h"
#include "platform/time/Tween.h"

namespace bm {

class Graphic;
class Image;
class GroupAlpha;

/// Tweens of UI values, built on the generic tweens (same delay, easing, real-time and
/// completion settings). A null target logs a line and gives a tween that ends silently.
namespace UITweens {
/// Alpha of an image's or a text's colour to `to`.
Tween& Fade(Graphic* g, float to, float duration);
/// Alpha of a group to `to`.
Tween& Fade(GroupAlpha* g, float to, float duration);
/// Fill amount of an image to `to` (kept within 0..1).
Tween& Fill(Image* image, float to, float duration);
/// Whole colour of an image or a text to `to`.
Tween& ColorTo(Graphic* g, Color to, float duration);
}  // namespace UITweens

}  // namespace bm
