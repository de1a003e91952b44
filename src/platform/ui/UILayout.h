#pragma once
#include <optional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace bm {

class GameObject;
class Canvas;
class Image;
class Text;

/// A rectangle on the screen in pixels, origin top left, y down.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when the point lies inside (left and top edges included, right and bottom excluded).
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    /// The part both rectangles cover (zero width or height when they do not meet).
    ScreenRect Intersect(const ScreenRect& o) const;
    /// True when the two rectangles share some area.
    bool Overlaps(const ScreenRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

/// One graphic to draw, with everything the drawing needs already resolved.
struct UIDrawItem {
    GameObject* object = nullptr;
    const Image* image = nullptr;  ///< set for an image (fill amount, fill method, texture)
    const Text* text = nullptr;    ///< set for a text (text, alignment)
    ScreenRect rect;               ///< pixels
    float rotation = 0;            ///< degrees clockwise on screen about the rectangle's centre
    Color color;                   ///< the graphic's colour times its button's tint, alpha times every group alpha
    float fontPixels = 0;          ///< texts: line height in pixels
    float unitPixels = 1;          ///< pixels per canvas unit of this element (corner radii, shadows)
    int drawOrder = 0;             ///< the canvas layer's order
    bool clipped = false;          ///< drawn and hit only inside `clip` (a ClipRect above it)
    ScreenRect clip;               ///< pixels, when `clipped`
};

/// Layout of the UI: where each element is on the screen, in what order graphics are drawn and
/// which element a press lands on. Computed from the object tree each time it is asked, so it is
/// always current.
class UILayout {
public:
    /// Pixel rectangle of a UI element (an object under a canvas); nullopt when it is under none.
    static std::optional<ScreenRect> ScreenRectOf(const GameObject* go);
    /// Active in the hierarchy and under a canvas whose canvases are all enabled.
    static bool IsShown(const GameObject* go);
    /// The rectangle the ClipRects above the object cut it to; nullopt when none is above it.
    static std::optional<ScreenRect> ClipOf(const GameObject* go);
    /// Product of the group alphas on the object and above it, 0..1.
    static float GroupAlphaOf(const GameObject* go);
    /// Every shown graphic of every canvas in drawing order (first drawn first): layers by
    /// drawing order (equal orders in tree order), inside a layer in tree order, later siblings on top.
    static std::vector<UIDrawItem> DrawList();
    /// The topmost raycast-target element under a screen point whose alpha is above 0, or nullptr.
    static GameObject* HitTest(Vector2 screenPixels);
    /// Canvas units (origin screen centre, y up) to screen pixels.
    static Vector2 CanvasToScreen(Vector2 canvasUnits);
    /// Screen pixels to canvas units.
    static Vector2 ScreenToCanvas(Vector2 screenPixels);
};

}  // namespace bm
