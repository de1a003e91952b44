#include "platform/packages/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/SteeringModePanel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SuspensionWheel.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
constexpr float kRollingResistance = 0.015f;  // of the weight, while coasting

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Suspension rays hit solid colliders other than the vehicle's own; the ground they stand on is a
// Bullet body when it moves and the fixed body otherwise.
//
// A ray starting on or under the ground's surface finds nothing, so a body that came to rest on
// its box (placed low, or pushed down by a long first frame) would never feel its wheels again.
// Each ray therefore starts a little above its mount; ground met between that start and the mount
// counts as met at the mount (the suspension fully compressed), which lifts the body back up.
struct SuspensionRays : btVehicleRaycaster {
    static constexpr float kLead = 0.3f;
    const btCollisionObject* chassis = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const btVector3 along = to - from;
        const float length = along.length();
        if (length <= 0) return nullptr;
        const btVector3 start = from - along * (kLead / length);
        Vector3 point, normal;
        float fraction = 0;
        const btCollisionObject* hit =
            PhysicsWorld::Get().RaySolid(FromBt(start), FromBt(to), chassis, point, normal, fraction);
        if (!hit) return nullptr;
        const float depth = fraction * (length + kLead) - kLead;
        result.m_hitPointInWorld = ToBt(point);
        result.m_hitNormalInWorld = ToBt(normal);
        result.m_distFraction = std::max(depth, 0.0f) / length;
        if (auto* body = btRigidBody::upcast(const_cast<btCollisionObject*>(hit))) return body;
        return &btTypedConstraint::getFixedBody();
    }
};
}  // namespace

/// The Bullet side of a built vehicle.
struct VehicleController::Rig {
    RigidBody* rb = nullptr;
    btRigidBody* chassis = nullptr;
    uint64_t revision = 0;
    float mass = 1;
    SuspensionRays rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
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

void VehicleController::Teardown() {
    if (!rig_) return;
    if (rig_->vehicle) PhysicsWorld::Get().DetachAction(rig_->vehicle.get());
    rig_.reset();
}

bool VehicleController::Build() {
    PhysicsWorld& world = PhysicsWorld::Get();
    auto* rb = gameObject()->Find<RigidBody>();
    btRigidBody* chassis = rb ? world.BulletBody(rb) : nullptr;
    if (!chassis || rb->kinematic) return false;

    auto rig = std::make_unique<Rig>();
    rig->rb = rb;
    rig->chassis = chassis;
    rig->revision = world.BodyRevision(rb);
    rig->mass = std::max(rb->mass, 1.0f);
    rig->rays.chassis = chassis;
    btRaycastVehicle::btVehicleTuning tuning;
    rig->vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, &rig->rays);
    rig->vehicle->setCoordinateSystem(0, 1, 2);

    // Wheel mounts in the chassis frame: the body's axes around its centre of mass.
    Transform* body = transform();
    Quaternion inv = body->rotation().Inverse();
    Vector3 com = world.BodyFrameOffset(rb);
    auto mount = [&](const Vector3& anchorWorld, float radius, float travel, float spring, float damper, float friction,
                     SuspensionWheel* wc) {
        Vector3 local = inv * (anchorWorld - body->position()) - com;
        bool front = local.z > 0;
        btWheelInfo& w = rig->vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                std::max(travel, 0.01f), std::max(radius, 0.01f), tuning, front);
        // The spring and damper are per wheel in N/m and N s/m; Bullet wants them per unit of mass.
        w.m_suspensionStiffness = spring / rig->mass;
        w.m_wheelsDampingCompression = damper / rig->mass;
        w.m_wheelsDampingRelaxation = damper / rig->mass;
        w.m_frictionSlip = friction;
        w.m_rollInfluence = 0.1f;
        w.m_maxSuspensionForce = rig->mass * 9.81f * 3;
        w.m_maxSuspensionTravelCm = std::max(travel, 0.01f) * 100;
        rig->wheels.emplace_back(wc);
        rig->front.push_back(front);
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
            return false;
        }
        Vector3 half = box->size * 0.5f;
        float radius = std::max(0.2f, half.y * 0.8f);
        float spring = rig->mass * 9.81f / 4 / 0.1f;  // sinks 10 cm under its weight
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                Vector3 anchor = box->center + Vector3{sx * half.x, -half.y, sz * (half.z - radius)};
                mount(body->ToWorldPoint(anchor), radius, 0.3f, spring, spring * 0.12f, 2.0f, nullptr);
            }
    }
    // The front wheels are the ones ahead of the centre of mass; with none ahead, all steer.
    if (std::find(rig->front.begin(), rig->front.end(), true) == rig->front.end())
        for (int i = 0; i < rig->vehicle->getNumWheels(); ++i) rig->front[i] = true;
    for (int i = 0; i < rig->vehicle->getNumWheels(); ++i)
        rig->vehicle->getWheelInfo(i).m_bIsFrontWheel = rig->front[i];
    world.AttachAction(rb, rig->vehicle.get());
    rig_ = std::move(rig);
    return true;
}

void VehicleController::FixedStep() {
    PhysicsWorld& world = PhysicsWorld::Get();
    auto* rb = gameObject()->Find<RigidBody>();
    // The body may have been rebuilt (a collider added, the body switched off and on): build again.
    if (rig_ && (rig_->rb != rb || !world.HasAction(rig_->vehicle.get()) || !rb ||
                 world.BulletBody(rb) != rig_->chassis || world.BodyRevision(rb) != rig_->revision))
        Teardown();
    if (!rig_ && !Build()) {
        speed_ = 0;
        return;
    }
    btRaycastVehicle& v = *rig_->vehicle;
    float dt = Time::fixedStepTime;
    speed_ = v.getCurrentSpeedKmHour();

    bool handBrake = false;
    if (canControl) {
        throttle_ = std::clamp(Input::AxisValue("Vertical"), -1.0f, 1.0f);
        steer_ = std::clamp(Input::AxisValue("Horizontal"), -1.0f, 1.0f);
        handBrake = Input::KeyHeld("space");
    } else {
        throttle_ = steer_ = 0;
    }

    float engine = 0, brake = 0;
    float weight = rig_->mass * 9.81f;
    if (!canControl || handBrake) {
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
    braking_ = brake > weight * kRollingResistance;

    float target = steer_ * maxSteerAngle;
    float stepAngle = steerSpeed * dt;
    steerAngle_ += std::clamp(target - steerAngle_, -stepAngle, stepAngle);

    int n = v.getNumWheels();
    for (int i = 0; i < n; ++i) {
        v.applyEngineForce(engine / n, i);
        // Bullet brakes by an impulse per step and wheel.
        v.setBrake(engine != 0 ? 0 : brake * dt / n, i);
        v.setSteeringValue(rig_->front[i] ? steerAngle_ * kDegToRad : 0, i);
    }
    ShowWheels();
}

void VehicleController::ShowWheels() {
    btRaycastVehicle& v = *rig_->vehicle;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        SuspensionWheel* wc = rig_->wheels[i].Get();
        if (!wc) continue;
        const btWheelInfo& w = v.getWheelInfo(i);
        wc->isGrounded = w.m_raycastInfo.m_isInContact;
        wc->rpm = w.m_deltaRotation / (2 * 3.14159265f) / Time::fixedStepTime * 60;
        wc->steerAngle = rig_->front[i] ? steerAngle_ : 0;
        wc->motorTorque = w.m_engineForce * w.m_wheelsRadius;
        wc->brakeTorque = w.m_brake / Time::fixedStepTime * w.m_wheelsRadius;
        // The first child of a wheel's object is its visible tyre.
        GameObject* tyre = wc->gameObject()->Child(0);
        if (!tyre) continue;
        v.updateWheelTransform(i, true);
        const btTransform& t = v.getWheelTransformWS(i);
        btQuaternion q = t.getRotation();
        tyre->transform()->SetPosition(FromBt(t.getOrigin()));
        tyre->transform()->SetRotation(Quaternion{q.x(), q.y(), q.z(), q.w()}.Normalized());
    }
}

}  // namespace bm
