#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace bm {

class RigidBody;
class SuspensionWheel;

/// Drives a wheeled vehicle (the player's trucks) on a WheelRig of suspension rays. Put it on the object
/// with the RigidBody; the SuspensionWheels on its children are the wheels (those ahead of the centre
/// of mass steer, all of them drive). Without suspension wheels it mounts four wheels at the corners of
/// the body's first box collider. While the player has control it reads the "Vertical" axis as
/// throttle (negative: brake, then reverse) and "Horizontal" as steering, fed by the selected
/// mobile steering input or the keyboard; "space" is the hand brake. Without control it brakes.
class VehicleController : public Component {
public:
    static void Bind(TypeBuilder<VehicleController>& t);

    bool canControl = true;       ///< the player drives it; false takes control away and brakes
    float maxEngineForce = 6000;  ///< newtons of drive at full throttle, all wheels together
    float maxBrakeForce = 20000;  ///< newtons of braking, all wheels together
    float maxSteerAngle = 35;     ///< degrees the front wheels turn at full steer
    float steerSpeed = 120;       ///< degrees per second the wheels turn towards the input
    float maxSpeed = 60;          ///< km/h above which the engine stops pushing
    float reverseSpeed = 20;      ///< km/h limit in reverse

    /// Speed along the vehicle's forward axis, km/h (negative in reverse).
    float speed() const { return speed_; }
    /// Throttle after control, -1..1 (negative: brake or reverse).
    float throttle() const { return throttle_; }
    /// Gives the player control (and releases the brakes) or takes it away (and brakes).
    void SetCanControl(bool on);
    void EnableControl() { SetCanControl(true); }
    void DisableControl() { SetCanControl(false); }

    /// Selects the mobile steering input of every vehicle for the running game (not saved).
    static void SetSteeringMode(SteeringMode mode);
    static SteeringMode GetSteeringMode();
    /// Scene-event forms of SetSteeringMode: the on-screen wheel, the arrow buttons, device tilt.
    void UseSteeringWheel() { SetSteeringMode(SteeringMode::Wheel); }
    void UseArrows() { SetSteeringMode(SteeringMode::Arrows); }
    void UseTilt() { SetSteeringMode(SteeringMode::Tilt); }

    VehicleController();
    ~VehicleController() override;
    void Disabled() override;
    void FixedStep() override;

    struct Rig;

private:
    bool Build();
    void Teardown();
    void ShowWheels();

    std::unique_ptr<Rig> rig_;
    float speed_ = 0;
    float throttle_ = 0;    // input after control: -1..1
    float steer_ = 0;       // input after control: -1..1
    float steerAngle_ = 0;  // degrees the front wheels are turned now
    bool braking_ = false;
};

}  // namespace bm
