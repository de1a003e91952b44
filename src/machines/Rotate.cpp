/*
 * Spins an object by advancing a stored yaw and writing all three angles back each frame.
 */
#include "machines/Rotate.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
constexpr float kDegreesPerSecond = 100;
}  // namespace

void Rotate::Bind(TypeBuilder<Rotate>& t) { STATE(t, angle); }

void Rotate::Started() { angle = transform()->euler(); }

void Rotate::Frame() {
    // A frame of 0.02 s adds 2 degrees; the sum is not wrapped.
    angle.y += kDegreesPerSecond * Time::frameTime;
    transform()->SetEuler(angle);
}

}  // namespace bm
