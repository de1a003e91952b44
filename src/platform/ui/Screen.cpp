#include "platform/ui/Screen.h"

#include <algorithm>

namespace bm {
namespace {
int g_width = 1280;
int g_height = 720;
}  // namespace

void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }

float Screen::CanvasScale() {
    return std::min(static_cast<float>(g_width) / kReferenceWidth, static_cast<float>(g_height) / kReferenceHeight);
}

Vector2 Screen::CanvasSize() {
    float s = CanvasScale();
    return {static_cast<float>(g_width) / s, static_cast<float>(g_height) / s};
}

}  // namespace bm
