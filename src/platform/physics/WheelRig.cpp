#include "platform/physics/WheelRig.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bm {

namespace {

// Suspension rays hit solid colliders other than the vehicle's own; the ground they stand on is a
// Bullet body when it moves and the fixed body otherwise.
//
// A ray starting on or under the ground's surface finds nothing, so a body that came to rest on
// its box (placed low, or pushed down by a long first frame) would never feel its wheels again.
// Each ray therefore starts a little above its mount; ground met between that start and the mount
// counts as met at the mount (the suspension fully compressed), which lifts the body back up.
struct SuspensionRays : btVehicleRaycaster {
    static constexpr float kLead = 0.3f;
    WorldQueries* queries = nullptr;
    const btCollisionObject* chassis = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const btVector3 along = to - from;
        const float length = along.length();
        if (length <= 0) return nullptr;
        const btVector3 start = from - along * (kLead / length);
        Vector3 point, normal;
        float fraction = 0;
        const btCollisionObject* hit =
            queries->ClosestSolid(FromBt(start), FromBt(to), chassis, point, normal, fraction);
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

/// The Bullet side of a rig.
struct WheelRig::Backend {
    const RigidBody* rb = nullptr;
    btRigidBody* chassis = nullptr;
    uint64_t revision = 0;  // the body's revision when the rig was made
    Vector3 frameOffset;
    float sprungMass = 1;
    bool attached = false;
    btRaycastVehicle::btVehicleTuning tuning;
    SuspensionRays rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

WheelRig::WheelRig() : backend_(std::make_unique<Backend>()) {}

WheelRig::~WheelRig() {
    if (backend_->attached) PhysicsWorld::Get().Backend().DetachAction(backend_->vehicle.get());
}

std::unique_ptr<WheelRig> WheelRig::Make(const RigidBody& rb, float sprungMass) {
    PhysicsWorld& world = PhysicsWorld::Get();
    BodySlot* slot = world.SimulatedBody(&rb);
    if (!slot) return nullptr;
    std::unique_ptr<WheelRig> rig(new WheelRig());
    Backend& p = *rig->backend_;
    p.rb = &rb;
    p.chassis = slot->body.get();
    p.revision = slot->revision;
    p.frameOffset = slot->com;
    p.sprungMass = sprungMass;
    p.rays.queries = &world.Backend().queries;
    p.rays.chassis = p.chassis;
    p.vehicle = std::make_unique<btRaycastVehicle>(p.tuning, p.chassis, &p.rays);
    p.vehicle->setCoordinateSystem(0, 1, 2);
    return rig;
}

Vector3 WheelRig::BodyFrameOffset() const { return backend_->frameOffset; }

void WheelRig::AddWheel(const Wheel& wheel) {
    Backend& p = *backend_;
    float travel = std::max(wheel.travel, 0.01f);
    btWheelInfo& w = p.vehicle->addWheel(ToBt(wheel.mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), travel,
                                         std::max(wheel.radius, 0.01f), p.tuning, wheel.front);
    // Bullet wants the spring and damper per unit of the body's mass.
    w.m_suspensionStiffness = wheel.spring / p.sprungMass;
    w.m_wheelsDampingCompression = wheel.damper / p.sprungMass;
    w.m_wheelsDampingRelaxation = wheel.damper / p.sprungMass;
    w.m_frictionSlip = wheel.friction;
    w.m_rollInfluence = wheel.rollInfluence;
    w.m_maxSuspensionForce = wheel.maxForce;
    w.m_maxSuspensionTravelCm = travel * 100;
}

int WheelRig::WheelCount() const { return backend_->vehicle->getNumWheels(); }

void WheelRig::Attach() {
    Backend& p = *backend_;
    PhysicsWorld::Get().Backend().AttachAction(p.rb->slot_, p.vehicle.get());
    p.attached = true;
}

bool WheelRig::Current() const {
    const Backend& p = *backend_;
    PhysicsWorld& world = PhysicsWorld::Get();
    if (!world.Backend().HasAction(p.vehicle.get())) return false;
    BodySlot* slot = world.SimulatedBody(p.rb);
    return slot && slot->body.get() == p.chassis && slot->revision == p.revision;
}

float WheelRig::SpeedKmHour() const { return backend_->vehicle->getCurrentSpeedKmHour(); }

void WheelRig::Drive(int wheel, float engineForce, float brakeImpulse, float steerAngle) {
    btRaycastVehicle& v = *backend_->vehicle;
    v.applyEngineForce(engineForce, wheel);
    v.setBrake(brakeImpulse, wheel);
    v.setSteeringValue(steerAngle, wheel);
}

WheelRig::WheelState WheelRig::State(int wheel) const {
    const btWheelInfo& w = backend_->vehicle->getWheelInfo(wheel);
    WheelState s;
    s.grounded = w.m_raycastInfo.m_isInContact;
    s.turned = w.m_deltaRotation;
    s.engineForce = w.m_engineForce;
    s.brake = w.m_brake;
    s.radius = w.m_wheelsRadius;
    return s;
}

void WheelRig::WheelPose(int wheel, Vector3& position, Quaternion& rotation) {
    btRaycastVehicle& v = *backend_->vehicle;
    v.updateWheelTransform(wheel, true);
    const btTransform& t = v.getWheelTransformWS(wheel);
    position = FromBt(t.getOrigin());
    rotation = FromBt(t.getRotation());
}

}  // namespace bm
