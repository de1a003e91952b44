/*
 * Registers the wheel's settings and drive inputs through FIELD, and the two values that report
 * its motion, isGrounded and rpm, through STATE.
 */
#include "platform/physics/SuspensionWheel.h"

#include "platform/core/Reflect.h"

namespace bm {

void SuspensionWheel::Bind(TypeBuilder<SuspensionWheel>& t) {
    FIELD(t, radius);
    FIELD(t, suspensionDistance);
    FIELD(t, suspensionSpring);
    FIELD(t, suspensionDamper);
    FIELD(t, friction);
    FIELD(t, motorTorque);
    FIELD(t, brakeTorque);
    FIELD(t, steerAngle);
    STATE(t, isGrounded);
    STATE(t, rpm);
}

}  // namespace bm
