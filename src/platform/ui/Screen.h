#pragma once
#include "platform/math/Vector.h"

namespace bm {

/// The size of the screen the UI is laid out on, in pixels (the same pixels the pointer
/// positions use: origin top left, y down). Headless it is the runner's 1280x720; the window
/// sets it whenever its size changes.
class Screen {
public:
    /// Width and height of the UI's reference layout in canvas units.
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    /// Sets the screen size in pixels; sizes below 1 are taken as 1.
    static void SetSize(int width, int height);
    static int Width();
    static int Height();
    /// Pixels per canvas unit: the 1280x720 reference scaled to fit the screen (the smaller of
    /// the two ratios), so the whole reference layout is always visible.
    static float CanvasScale();
    /// Size of a root canvas in canvas units (at least the reference size on both axes).
    static Vector2 CanvasSize();

    /// The plain margin of the safe area on every edge, in canvas units (without notches or bands).
    static constexpr float kSafeMargin = 16;
    /// Margins of the screen's safe area in canvas units, kept clear by UI rects with `safeArea`.
    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    /// A small margin all round, plus room for rounded corners and a camera notch on the short
    /// edges of a long phone-shaped screen (wider than 2:1, or taller than 1:2 in portrait).
    /// The bottom margin includes the band set with SetBottomBand.
    static Insets SafeInsets();
    /// Canvas units kept clear at the bottom of the safe area, above the device's own margin (a
    /// banner's band; 0, the default, for none): UI rects with `safeArea` are laid out above it.
    static void SetBottomBand(float units);
    static float BottomBand();
};

}  // namespace bm
