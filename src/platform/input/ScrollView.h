#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// A scroll view: the children of its object move together inside the object's rectangle when
/// they reach beyond it. A finger or the mouse drags them (a press that began on a child, a
/// button say, becomes a drag once it has moved `dragThreshold` pixels, and the button then
/// clicks nothing); let go, they glide on and slow down (`inertia`); the mouse wheel over the
/// view moves them `scrollSensitivity` canvas units a notch. They stop at the ends: the first
/// child's edge never comes in past the view's edge, nor the last child's. Children that fit
/// the view along an axis do not move along it. Time counts unscaled, so a paused game scrolls.
/// Pair it with a ClipRect on the same object to cut the children to the view.
class ScrollView : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<ScrollView>& t);

    bool horizontal = false;          ///< children move left and right
    bool vertical = true;             ///< children move up and down
    bool inertia = true;              ///< children glide on after a drag is let go
    float decelerationRate = 0.135f;  ///< share of the glide's speed left after one second, 0..1
    float scrollSensitivity = 60;     ///< canvas units per notch of the mouse wheel
    float dragThreshold = 12;         ///< pixels a press on a child moves before it becomes a drag

    void Frame() override;
    void Disabled() override;
    void PointerPressed(const PointerEventData& e) override;
    void PointerDragged(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;

    /// Moves the children by `pixels` (screen pixels, x right, y down) as far as the ends allow;
    /// returns how far they moved.
    Vector2 ScrollBy(Vector2 pixels);
    /// How far the children have been moved from where the scene put them, canvas units (y up).
    Vector2 Offset() const { return offset; }

private:
    bool dragging = false;
    int finger = 0;
    Vector2 last;      // pointer position at the last drag, pixels
    Vector2 velocity;  // pixels per second
    Vector2 offset;    // canvas units
};

}  // namespace bm
