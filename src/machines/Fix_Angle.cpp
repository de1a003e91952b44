/*
 * Rewrites the local Euler angles each frame with z at 0.
 */
#include "machines/Fix_Angle.h"

#include "platform/core/Transform.h"

namespace bm {

void Fix_Angle::Frame() {
    Vector3 e = transform()->localEuler();
    transform()->SetLocalEuler(Vector3(e.x, e.y, 0));
}

}  // namespace bm
