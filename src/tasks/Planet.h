#pragma once
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

/// What a draggable brick is doing.
enum class PlanetStatus { Free, Manual, Falling };
BM_ENUM_NAMES(PlanetStatus, "Free", "Manual", "Falling");

/// A draggable brick's own behaviour: while free it circles its parent's position and spins; a
/// release that did not deliver it brings it back to where it started; falling, it shrinks into
/// its parent's origin and is gone. The drag itself is the engine's drag gesture on the brick.
class Planet : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<Planet>& t);

    float Speed = 30;          ///< orbit speed factor
    float RotationSpeed = 30;  ///< spin, degrees per second
    float FallSpeed = 0.01f;   ///< per-frame shrink and pull while falling
    Vector3 orgPos;            ///< the local position to return to, recorded when enabled
    PlanetStatus status = PlanetStatus::Free;

    void Enabled() override;
    void Disabled() override;
    void Frame() override;
    void PointerPressed(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;

    /// Starts the fall, cancelling a drag in progress.
    void Fall();

private:
    bool listening_ = false;  ///< the press and release gestures reach it (while enabled)
};

}  // namespace bm
