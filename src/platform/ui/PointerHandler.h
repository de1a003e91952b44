#pragma once
#include "platform/math/Vector.h"

namespace bm {

class GameObject;

/// What a pointer handler is told about one finger (or the mouse) and the object it pressed.
struct PointerEventData {
    int finger = 0;                 ///< 0 for the mouse and the first finger
    Vector2 position;               ///< screen pixels now, origin top left, y down
    Vector2 pressPosition;          ///< screen pixels where the press began
    GameObject* pressed = nullptr;  ///< the object whose handlers received the press
    bool onUI = false;              ///< the press hit a UI element (else a scene object)
    bool over = false;              ///< the pointer is over the pressed object now (same object hit again)
    Vector3 worldPoint;             ///< scene presses: where the camera ray hit the collider
};

/// A component that reacts to presses on its object. The input system finds the topmost UI
/// element (or, when no UI element is hit, the scene object hit by the main camera's ray) under a
/// press, walks up to the nearest object with at least one enabled handler, and sends that
/// object's handlers the press, a drag every frame while the finger stays down, and the release
/// (to the same handlers, wherever the finger is let go).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The finger went down on this object.
    virtual void PointerPressed(const PointerEventData& e) {}
    /// Once per frame while the finger that pressed this object stays down.
    virtual void PointerDragged(const PointerEventData& e) {}
    /// The finger that pressed this object went up (`e.over`: still over this object).
    virtual void PointerReleased(const PointerEventData& e) {}
};

}  // namespace bm
