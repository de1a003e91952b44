#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/Installed.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/Pose.h"
#include "platform/physics/RigidBody.h"

namespace bm {

namespace {

constexpr float kRayLimit = 1e5f;  // metres; longer rays only lose precision

// The Bullet object of a collider that a query leaves out, if it has one of its own.
const btCollisionObject* OwnObject(const ColliderSlot* s) { return s ? s->object.get() : nullptr; }

}  // namespace

PhysicsWorld& PhysicsWorld::Get() { return Installed<PhysicsWorld>::Get("PhysicsWorld"); }

void PhysicsWorld::Shutdown() {
    PhysicsWorld* g_world = Installed<PhysicsWorld>::Find();
    if (!g_world) return;
    World::Get().RemoveSystem(g_world);
    // Components still registered (owned outside the world's scenes) forget their slots, so
    // their Disabled or destructor later finds nothing to undo and no world is made again.
    for (ColliderSlot* s : g_world->backend_->colliders) s->collider->slot_ = nullptr;
    for (BodySlot* b : g_world->backend_->bodies) b->rb->slot_ = nullptr;
    // Let go means no longer registered: a second shut-down (the context ending after an early
    // one) must not reach components that may be freed by then.
    g_world->backend_->colliders.clear();
    g_world->backend_->bodies.clear();
}

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<PhysicsBackend>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Install() { World::Get().AddSystem(&Get()); }

// One step: the scene into Bullet, the simulation (or only the broadphase when nothing moves by
// itself), the poses back into the scene, then the pairs and their notifications.
void PhysicsWorld::PhysicsStep(float dt) {
    PhysicsBackend& b = *backend_;
    b.sync.Sync(false);
    // Without a dynamic body there is nothing to integrate or solve: the broadphase, kept up to
    // date as objects move, is all the trigger test needs.
    if (b.sync.BeforeStep(dt))
        b.world.stepSimulation(dt, 0, dt);
    else
        b.broadphase.calculateOverlappingPairs(&b.dispatcher);
    b.sync.WriteBack();

    // The events reuse the last step's buffer; a step run from inside a handler makes its own.
    std::vector<PairEvent> events = std::move(b.events);
    events.clear();
    b.pairs.Track(events);
    if (!events.empty()) b.delivery.Deliver(events, b.pairs.Contacts());
    b.events = std::move(events);
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->slot_) return;
    PhysicsBackend& b = *backend_;
    ColliderSlot* s = b.NewColliderSlot();
    s->collider = c;
    s->serial = b.nextSerial++;
    s->rebuild = true;
    s->warned = false;
    s->parentSeen = nullptr;
    s->liveIndex = b.colliders.size();
    b.colliders.push_back(s);
    c->slot_ = s;
    b.sync.Registered();
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderSlot* s = c->slot_;
    if (!s) return;
    PhysicsBackend& b = *backend_;
    b.builder.RemoveObject(s);
    b.sync.Registered();
    PhysicsBackend::SwapRemove(b.colliders, s);
    s->collider = nullptr;
    s->serial = 0;
    b.freeColliders.push_back(s);
    c->slot_ = nullptr;
}

void PhysicsWorld::AddBody(RigidBody* rb) {
    if (rb->slot_) return;
    PhysicsBackend& b = *backend_;
    BodySlot* s = b.NewBodySlot();
    s->rb = rb;
    s->serial = b.nextSerial++;
    s->dirty = true;
    s->liveIndex = b.bodies.size();
    b.bodies.push_back(s);
    rb->slot_ = s;
    b.sync.BodiesChanged();
}

void PhysicsWorld::RemoveBody(RigidBody* rb) {
    BodySlot* s = rb->slot_;
    if (!s) return;
    PhysicsBackend& b = *backend_;
    if (s->body && s->inWorld) {
        rb->velocity_ = FromBt(s->body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(s->body->getAngularVelocity());
    }
    // Its colliders become static (or join a body above) at the next sync.
    for (auto* c : s->children) {
        c->rebuild = true;
        c->body = nullptr;
        c->role = ColliderSlot::Role::None;
    }
    for (auto* c : s->triggers) {
        c->rebuild = true;
        if (c->object) {
            b.world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        c->body = nullptr;
        c->role = ColliderSlot::Role::None;
    }
    b.builder.DestroyBody(s);
    PhysicsBackend::SwapRemove(b.bodies, s);
    s->rb = nullptr;
    s->serial = 0;
    s->dirty = true;
    b.freeBodies.push_back(s);
    rb->slot_ = nullptr;
    b.sync.BodiesChanged();
}

// Queries see the scene as it is now, including objects moved earlier in this frame. A full
// pass costs as much as a step's, so it runs only when a transform or a registration changed,
// and once a frame for changed component fields.
void PhysicsWorld::SyncForQuery() { backend_->sync.SyncForQuery(); }

bool PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayHit* hit,
                           bool hitTriggers) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !Finite(origin) || !(maxDistance > 0)) return false;
    SyncForQuery();
    return backend_->queries.Closest(origin, dir, std::min(maxDistance, kRayLimit), hit, hitTriggers);
}

std::vector<RayHit> PhysicsWorld::CastRayAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                             bool hitTriggers) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !Finite(origin) || !(maxDistance > 0)) return {};
    SyncForQuery();
    return backend_->queries.All(origin, dir, std::min(maxDistance, kRayLimit), hitTriggers);
}

bool PhysicsWorld::Sweep(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                         const Vector3& from, const Vector3& to, const Collider* ignore, float& fraction,
                         Vector3& normal) {
    SyncForQuery();
    return backend_->queries.Sweep(shape, scale, rotation, from, to, OwnObject(ignore ? ignore->slot_ : nullptr),
                                   fraction, normal);
}

Vector3 PhysicsWorld::Depenetration(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                                    const Vector3& position, const Collider* ignore) {
    SyncForQuery();
    return backend_->queries.Depenetration(shape, scale, rotation, position,
                                           OwnObject(ignore ? ignore->slot_ : nullptr));
}

Vector3 PhysicsWorld::Gravity() const { return FromBt(backend_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!Finite(g)) return;
    backend_->world.setGravity(ToBt(g));
    for (auto* b : backend_->bodies)
        if (b->body) backend_->builder.ApplyGravity(b);
}

size_t PhysicsWorld::TriggerPairCount() const { return backend_->pairs.TriggerPairCount(); }
size_t PhysicsWorld::ContactPairCount() const { return backend_->pairs.ContactPairCount(); }

BodySlot* PhysicsWorld::SimulatedBody(const RigidBody* rb) {
    if (!rb || !rb->slot_) return nullptr;
    if (rb->slot_->dirty || !rb->slot_->inWorld) SyncForQuery();
    return rb->slot_ && rb->slot_->inWorld ? rb->slot_ : nullptr;
}

PhysicsBackend& PhysicsWorld::Backend() { return *backend_; }

}  // namespace bm
