#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bm {

/// A turntable: spins its object about the vertical at 100 degrees per second of game time,
/// keeping the tilt it had when the scene started.
class Rotate : public Component {
public:
    static void Bind(TypeBuilder<Rotate>& t);

    void Started() override;
    void Frame() override;

private:
    Vector3 angle;  ///< world Euler angles, the y one growing
};

}  // namespace bm
