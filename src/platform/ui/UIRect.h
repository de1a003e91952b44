#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bm {

/// Rectangle of a UI element inside its parent's rectangle, in canvas units (the 1280x720
/// reference layout). The element's centre is the anchor point of the parent rectangle plus the
/// object's local position (x right, y up); `anchor` (0,0) is the parent's lower left corner,
/// (0.5,0.5) its centre, (1,1) its upper right. `pivot` is the point of the element's own
/// rectangle placed there: anchor and pivot (0,1) with a position of (20,-20) puts the element's
/// upper left corner 20 units in from the parent's upper left corner. With `safeArea` the parent
/// rectangle is first shrunk by the screen's safe-area margins (Screen::SafeInsets), so what is
/// anchored inside stays clear of the screen's rounded corners and notches. The object's local
/// scale scales the rectangle and everything under it; rotation turns only what is drawn (hits
/// use the unrotated rectangle).
class UIRect : public Component {
public:
    static void Bind(TypeBuilder<UIRect>& t);

    Vector2 size{100, 100};      ///< width and height in canvas units (with `stretch`: added to the parent's size)
    Vector2 anchor{0.5f, 0.5f};  ///< point of the parent rectangle the position is measured from, 0..1 per axis
    Vector2 pivot{0.5f, 0.5f};   ///< point of this rectangle placed at the anchor (plus position), 0..1 per axis
    bool stretch = false;        ///< fill the parent rectangle; `size` then grows (or, negative, shrinks) it
    bool safeArea = false;       ///< lay out in the parent rectangle less the screen's safe-area margins
};

}  // namespace bm
