/*
 * Turns player input into engine force, braking and steering for the wheels of a rigid body, one
 * fixed step at a time. FixedStep first makes sure that the Rig belongs to the present body,
 * building it when needed, then picks either drive or brake, turns the steering at a limited rate
 * and gives each wheel its share. ShowWheels finally copies the wheel states to the
 * SuspensionWheels and their tyres. The Rig exists complete or not at all: Build stores it as its
 * last act, and Teardown drops it when the component is disabled or destroyed or the body has
 * changed.
 */
#include "platform/packages/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/SteeringModePanel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SuspensionWheel.h"
#include "platform/physics/WheelRig.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRollingResistance = 0.015f;  // of the weight, while coasting
}  // namespace

/// A built vehicle: the wheels under its body and what the controller keeps of them.
struct VehicleController::Rig {
    RigidBody* rb = nullptr;
    float mass = 1;
    std::unique_ptr<WheelRig> wheelRig;
    // `wheels` and `front` run parallel to the wheels of `wheelRig`: index i is the same wheel in
    // all three, so they must be filled in the same order.
    std::vector<Ref<SuspensionWheel>> wheels;  // null for mounted default wheels
    std::vector<bool> front;
};

void VehicleController::Bind(TypeBuilder<VehicleController>& t) {
    t.Property<bool>(
        "canControl", [](const VehicleController& v) { return v.canControl; },
        [](VehicleController& v, bool on) { v.SetCanControl(on); });
    FIELD(t, maxEngineForce);
    FIELD(t, maxBrakeForce);
    FIELD(t, maxSteerAngle);
    FIELD(t, steerSpeed);
    FIELD(t, maxSpeed);
    FIELD(t, reverseSpeed);
    t.Property<float>(
        "speed", [](const VehicleController& v) { return v.speed(); }, nullptr);
    t.Property<float>(
        "throttleInput", [](const VehicleController& v) { return v.throttle_; }, nullptr);
    t.Property<float>(
        "steerInput", [](const VehicleController& v) { return v.steer_; }, nullptr);
    t.Property<float>(
        "steerAngle", [](const VehicleController& v) { return v.steerAngle_; }, nullptr);
    t.Property<bool>(
        "braking", [](const VehicleController& v) { return v.braking_; }, nullptr);
    t.Property<SteeringMode>(
        "steeringMode", [](const VehicleController&) { return GetSteeringMode(); },
        [](VehicleController&, SteeringMode m) { SetSteeringMode(m); });
    CALL(t, SetCanControl);
    CALL(t, EnableControl);
    CALL(t, DisableControl);
    CALL(t, UseSteeringWheel);
    CALL(t, UseArrows);
    CALL(t, UseTilt);
}

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() { Teardown(); }

void VehicleController::SetCanControl(bool on) { canControl = on; }

void VehicleController::SetSteeringMode(SteeringMode mode) { Input::SetSteeringMode(mode); }
SteeringMode VehicleController::GetSteeringMode() { return Input::GetSteeringMode(); }

void VehicleController::Disabled() { Teardown(); }

void VehicleController::Teardown() { rig_.reset(); }

bool VehicleController::Build() {
    auto* rb = gameObject()->Find<RigidBody>();
    // The mass is held to at least 1, here and in the Rig, so the forces derived from it cannot
    // vanish. No body, no WheelRig or a kinematic body means no vehicle; FixedStep then tries
    // again on the next step.
    std::unique_ptr<WheelRig> wheelRig = rb ? WheelRig::Make(*rb, std::max(rb->mass, 1.0f)) : nullptr;
    if (!wheelRig || rb->kinematic) return false;

    auto rig = std::make_unique<Rig>();
    rig->rb = rb;
    rig->mass = std::max(rb->mass, 1.0f);

    // Wheel mounts in the chassis frame: the body's axes around its centre of mass.
    Transform* body = transform();
    Quaternion inv = body->rotation().Inverse();
    Vector3 com = wheelRig->BodyFrameOffset();
    std::vector<WheelRig::Wheel> mounts;
    auto mount = [&](const Vector3& anchorWorld, float radius, float travel, float spring, float damper, float friction,
                     SuspensionWheel* wc) {
        WheelRig::Wheel w;
        // The anchor is taken relative to the body's origin, turned into the body's axes and then
        // measured from the centre of mass. An anchor 2 m ahead of the origin with the centre of
        // mass 0.5 m ahead gives z = 1.5, a front wheel.
        w.mount = inv * (anchorWorld - body->position()) - com;
        w.front = w.mount.z > 0;
        w.radius = radius;
        w.travel = travel;
        w.spring = spring;
        w.damper = damper;
        w.friction = friction;
        w.rollInfluence = 0.1f;
        // One wheel may push with up to three times the vehicle's weight, 29430 N for a mass of
        // 1000.
        w.maxForce = rig->mass * 9.81f * 3;
        mounts.push_back(w);
        rig->wheels.emplace_back(wc);
        rig->front.push_back(w.front);
    };
    std::vector<SuspensionWheel*> wheels;
    gameObject()->FindAllInTree<SuspensionWheel>(wheels);
    for (SuspensionWheel* wc : wheels) {
        Transform* t = wc->transform();
        mount(t->ToWorldPoint(wc->center), wc->radius, wc->suspensionDistance, wc->suspensionSpring,
              wc->suspensionDamper, wc->friction, wc);
    }
    if (wheels.empty()) {
        // Four wheels under the corners of the body's box.
        auto* box = gameObject()->Find<BoxCollider>();
        if (!box) {
            Log::Error("VehicleController on \"" + gameObject()->Path() +
                       "\" has no SuspensionWheel and no BoxCollider to mount wheels on");
            // `rig_` has not been touched yet, so the half-made rig simply goes away with this
            // scope.
            return false;
        }
        Vector3 half = box->size * 0.5f;
        float radius = std::max(0.2f, half.y * 0.8f);
        // Each of the four wheels carries a quarter of the weight: a mass of 1000 gives 9810 / 4 /
        // 0.1 = 24525 N/m, and a damper of 0.12 times that, 2943.
        float spring = rig->mass * 9.81f / 4 / 0.1f;  // sinks 10 cm under its weight
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // The anchors lie at the bottom of the box, drawn in by one radius at both ends so
                // that the wheels do not stick out beyond its length.
                Vector3 anchor = box->center + Vector3{sx * half.x, -half.y, sz * (half.z - radius)};
                mount(body->ToWorldPoint(anchor), radius, 0.3f, spring, spring * 0.12f, 2.0f, nullptr);
            }
    }
    // The front wheels are the ones ahead of the centre of mass; with none ahead, all steer.
    if (std::find(rig->front.begin(), rig->front.end(), true) == rig->front.end())
        for (size_t i = 0; i < mounts.size(); ++i) rig->front[i] = true;
    // The mounts took their front flag before the fallback above could change it, so it is copied
    // again. Adding them in this order keeps the indices of the Rig's lists valid.
    for (size_t i = 0; i < mounts.size(); ++i) {
        mounts[i].front = rig->front[i];
        wheelRig->AddWheel(mounts[i]);
    }
    wheelRig->Attach();
    rig->wheelRig = std::move(wheelRig);
    rig_ = std::move(rig);
    return true;
}

void VehicleController::FixedStep() {
    auto* rb = gameObject()->Find<RigidBody>();
    // The body may have been rebuilt (a collider added, the body switched off and on): build again.
    if (rig_ && (rig_->rb != rb || !rig_->wheelRig->Current())) Teardown();
    // Without a vehicle the speed reads 0 instead of keeping its last value.
    if (!rig_ && !Build()) {
        speed_ = 0;
        return;
    }
    WheelRig& v = *rig_->wheelRig;
    float dt = Time::fixedStepTime;
    speed_ = v.SpeedKmHour();

    bool handBrake = false;
    // The level's own switch and the game's: no driving while the player has no control at all
    // (a talk, the level's end), and the truck brakes where it stands.
    const bool driven = canControl && Input::PlayerHasControl();
    if (driven) {
        throttle_ = std::clamp(Input::AxisValue("Vertical"), -1.0f, 1.0f);
        steer_ = std::clamp(Input::AxisValue("Horizontal"), -1.0f, 1.0f);
        handBrake = Input::KeyHeld("space");
    } else {
        throttle_ = steer_ = 0;
    }

    // At most one of the two ends up above zero in size. With the default forces, throttle -0.5 at
    // 10 km/h brakes with 10000 N; once the speed is down to 1 km/h the same input drives
    // backwards with 6000 * 0.5 * 0.5 = 1500 N. Throttle held at or above maxSpeed gives neither,
    // so the vehicle rolls on without even the coasting resistance.
    float engine = 0, brake = 0;
    float weight = rig_->mass * 9.81f;
    if (!driven || handBrake) {
        brake = maxBrakeForce;
    } else if (throttle_ > 0.01f) {
        if (speed_ < -1)
            brake = maxBrakeForce * throttle_;  // rolling back: brake first
        else if (speed_ < maxSpeed)
            engine = maxEngineForce * throttle_;
    } else if (throttle_ < -0.01f) {
        if (speed_ > 1)
            brake = maxBrakeForce * -throttle_;  // rolling forward: brake first
        else if (speed_ > -reverseSpeed)
            engine = maxEngineForce * 0.5f * throttle_;
    } else {
        brake = weight * kRollingResistance;
    }
    // Coasting applies exactly this threshold and so does not count as braking.
    braking_ = brake > weight * kRollingResistance;

    // The angle moves by at most steerSpeed * dt: at 120 degrees per second and a 0.02 s step that
    // is 2.4 degrees, so full lock at 35 takes 15 steps. Clamping the difference lands on the
    // target without overshoot, and losing control straightens the wheels at the same rate.
    float target = steer_ * maxSteerAngle;
    float stepAngle = steerSpeed * dt;
    steerAngle_ += std::clamp(target - steerAngle_, -stepAngle, stepAngle);

    // The forces are totals for the vehicle and are split evenly. 20000 N of braking over 0.02 s
    // on four wheels is an impulse of 100 N s for each.
    int n = v.WheelCount();
    for (int i = 0; i < n; ++i) {
        // The wheels brake by an impulse per step and wheel.
        v.Drive(i, engine / n, engine != 0 ? 0 : brake * dt / n, rig_->front[i] ? steerAngle_ * kDegToRad : 0);
    }
    ShowWheels();
}

// Needs a built `rig_`; FixedStep calls it after driving the wheels.
void VehicleController::ShowWheels() {
    WheelRig& v = *rig_->wheelRig;
    for (int i = 0; i < v.WheelCount(); ++i) {
        SuspensionWheel* wc = rig_->wheels[i].Get();
        if (!wc) continue;
        const WheelRig::WheelState w = v.State(i);
        wc->isGrounded = w.grounded;
        // `turned` is the angle in radians of one step: 0.2 rad in 0.02 s is about 1.59 turns per
        // second, or 95 rpm.
        wc->rpm = w.turned / (2 * 3.14159265f) / Time::fixedStepTime * 60;
        wc->steerAngle = rig_->front[i] ? steerAngle_ : 0;
        wc->motorTorque = w.engineForce * w.radius;
        // The brake is held as an impulse per step, so it is divided by the step time to get a
        // force before the radius makes it a torque.
        wc->brakeTorque = w.brake / Time::fixedStepTime * w.radius;
        // The first child of a wheel's object is its visible tyre.
        GameObject* tyre = wc->gameObject()->Child(0);
        if (!tyre) continue;
        Vector3 position;
        Quaternion rotation;
        // The pose is set in world space, so the tyre follows suspension, steering and roll
        // whatever its parent's transform is.
        v.WheelPose(i, position, rotation);
        tyre->transform()->SetPosition(position);
        tyre->transform()->SetRotation(rotation);
    }
}

}  // namespace bm
