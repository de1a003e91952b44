/*
 * Turns the object every frame by turnSpeed times direction about each axis that is switched on.
 */
#include "machines/WheelMover.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace bm {

void WheelMover::Bind(TypeBuilder<WheelMover>& t) {
    FIELD(t, turnSpeed);
    FIELD(t, direction);
    FIELD(t, X);
    FIELD(t, Y);
    FIELD(t, Z);
}

void WheelMover::Frame() {
    const float step = turnSpeed * direction;
    // Separate turns in x, y, z order: each starts from the rotation the one before left, so the
    // order matters when several are on.
    if (X) transform()->Rotate(Vector3(step, 0, 0));
    if (Y) transform()->Rotate(Vector3(0, step, 0));
    if (Z) transform()->Rotate(Vector3(0, 0, step));
}

}  // namespace bm
