/*
 * Keeps the screen size and bottom band in file-wide variables and derives the canvas scale,
 * canvas size and safe margins from them on each call.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace bm {
namespace {
int g_width = 1280;
int g_height = 720;
float g_bottomBand = 0;
}  // namespace

void Screen::SetSize(int width, int height) {
    // At least 1, because the aspect ratio and CanvasSize divide by values made from these.
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }

float Screen::CanvasScale() {
    return std::min(static_cast<float>(g_width) / kReferenceWidth, static_cast<float>(g_height) / kReferenceHeight);
}

Vector2 Screen::CanvasSize() {
    // At 1920x720 the scale is min(1.5, 1) = 1, so the canvas is 1920x720 units.
    float s = CanvasScale();
    return {static_cast<float>(g_width) / s, static_cast<float>(g_height) / s};
}

Screen::Insets Screen::SafeInsets() {
    constexpr float kMargin = kSafeMargin;
    constexpr float kNotch = 48;  // more on the short edges of a long screen
    Insets in{kMargin, kMargin, kMargin, kMargin};
    const float aspect = static_cast<float>(g_width) / static_cast<float>(g_height);
    if (aspect > 2.0f) in.left = in.right = kMargin + kNotch;
    if (aspect < 0.5f) in.top = in.bottom = kMargin + kNotch;
    // Added last, on top of any notch margin.
    in.bottom += g_bottomBand;
    return in;
}

void Screen::SetBottomBand(float units) { g_bottomBand = std::max(0.0f, units); }
float Screen::BottomBand() { return g_bottomBand; }

}  // namespace bm
