#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/core/Dispatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeOverlap.h"
#include "platform/time/Time.h"

namespace bm {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion{q.x(), q.y(), q.z(), q.w()}.Normalized(); }
btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// World pose and scale of an object, with a short path for objects at the scene root.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    // Unchanged means bit for bit the same: this runs for every collider in every step.
    bool operator==(const Pose& o) const { return std::memcmp(this, &o, sizeof(Pose)) == 0; }
};
static_assert(sizeof(Pose) == 10 * sizeof(float), "Pose is compared as raw bytes");
Pose PoseOf(const GameObject* go) {
    const Transform* t = go->transform();
    if (!go->parent()) return {t->localPosition(), t->localRotation(), t->localScale()};
    return {t->position(), t->rotation(), t->worldScale()};
}

constexpr float kMinSize = 1e-4f;
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

float ShapeVolume(const Collider::ShapeDesc& d, const Vector3& s) {
    using K = Collider::ShapeDesc::Kind;
    switch (d.kind) {
        case K::Box:
            return 8 * d.halfExtents.x * s.x * d.halfExtents.y * s.y * d.halfExtents.z * s.z;
        case K::Sphere: {
            float r = d.radius * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case K::Capsule: {
            WorldShape w = WorldShape::Make(d, {}, {}, s);
            return 4.18879f * w.radius * w.radius * w.radius + 3.14159f * w.radius * w.radius * 2 * w.halfSegment;
        }
        case K::Hull: {
            if (d.points.empty()) return 0;
            Vector3 lo = d.points[0], hi = d.points[0];
            for (auto& p : d.points)
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], p[i]);
                    hi[i] = std::max(hi[i], p[i]);
                }
            Vector3 e = Vector3::Scale(hi - lo, s);
            return e.x * e.y * e.z;
        }
        case K::None:
            return 0;
    }
    return 0;
}

std::unique_ptr<btCollisionShape> BuildShape(const Collider::ShapeDesc& d, const Vector3& scale) {
    using K = Collider::ShapeDesc::Kind;
    switch (d.kind) {
        case K::None:
            return nullptr;
        case K::Box: {
            Vector3 h = Vector3::Scale(Abs(d.halfExtents), scale);
            btVector3 half(std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize));
            auto box = std::make_unique<btBoxShape>(half);
            // The box's margin lies inside its extents; thin boxes need a thinner one.
            box->setMargin(std::min(btScalar(0.04), half.minAxis() == 0 ? kMinSize : half[half.minAxis()] * 0.25f));
            return box;
        }
        case K::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z}), kMinSize));
        case K::Capsule: {
            WorldShape w = WorldShape::Make(d, {}, {}, scale);
            float r = std::max(std::fabs(w.radius), kMinSize);
            float h = 2 * w.halfSegment;
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case K::Hull: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (auto& p : d.points) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
            hull->recalcLocalAabb();
            // A hull's margin lies outside its points; keep it small so it stays close to the mesh.
            hull->setMargin(0.01f);
            return hull;
        }
    }
    return nullptr;
}

}  // namespace

struct BodySlot;

/// What the physics world keeps for one registered collider.
struct ColliderSlot {
    enum class Role { None, Static, Trigger, Child, Controller };
    Collider* collider = nullptr;
    uint32_t serial = 0;  // 0 while the slot is free
    Role role = Role::None;
    BodySlot* body = nullptr;  // the rigid body it moves with
    bool trigger = false;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object (Static, Trigger, Controller)
    std::unique_ptr<btCollisionShape> shape;
    Collider::ShapeDesc desc;  // what the shape was built from
    Vector3 scale{1, 1, 1};    // absolute lossy scale the shape was built at
    Vector3 center;
    Pose pose;  // object pose last applied
    GameObject* parentSeen = nullptr;
    btTransform local = btTransform::getIdentity();  // Child: shape frame in the body's frame
    bool localFollowsChild = false;                  // Child on another object than the body's
    WorldShape world;
    bool worldValid = false;  // `world` matches the current pose
    bool rebuild = false;
    bool warned = false;
    size_t liveIndex = 0;
};

/// What the physics world keeps for one registered rigid body.
struct BodySlot {
    RigidBody* rb = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> children;  // solid colliders, in compound order
    std::vector<ColliderSlot*> triggers;  // triggers moving with the body
    std::vector<btActionInterface*> actions;
    bool dirty = true;
    bool inWorld = false;
    bool empty = true;  // no solid collider: takes part in nothing but its own motion
    bool kinematic = false;
    float mass = 1, drag = 0, angularDrag = 0;
    bool gravity = true;
    AxisLocks constraints;
    Vector3 com;                                             // centre of mass in the object's axes, metres
    Pose pose;                                               // object pose last applied or written back
    Vector3 velocityBefore;                                  // linear velocity at the start of the last step
    btTransform lastStepFrame = btTransform::getIdentity();  // kinematic: frame at the last step
    bool moved = false, turned = false;                      // kinematic: placed elsewhere since the last step
    bool direct = false;  // one collider at the body's frame: its shape is the body's, no compound
    uint64_t revision = 1;
    size_t liveIndex = 0;
};

namespace {

// A pair of colliders, keyed by their registration serials (the lower one first), so pairs sort
// in the order their colliders were enabled.
struct PairRec {
    uint64_t key;
    ColliderSlot* a;  // lower serial
    ColliderSlot* b;
    uint32_t sa() const { return uint32_t(key >> 32); }
    uint32_t sb() const { return uint32_t(key); }
    bool operator<(const PairRec& o) const { return key < o.key; }
};

struct ContactData {
    std::vector<ContactPoint> points;  // normals from b towards a
};

bool Alive(ColliderSlot* s, uint32_t serial) { return s->serial == serial && s->collider; }

// Does this collider count as moving with a body for the pairing rules?
bool HasBody(const ColliderSlot* s) { return s->body || s->role == ColliderSlot::Role::Controller; }

}  // namespace

struct PhysicsWorld::Impl {
    // Decides which broadphase pairs are kept at all: pairs that can never notify or collide
    // (two static colliders, a static trigger and a static solid, parts of one body) are dropped.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            if (!o0->getUserPointer() || !o1->getUserPointer())
                return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                       (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
            Side a = SideOf(o0), b = SideOf(o1);
            if (a.none || b.none) return false;
            if (a.body && a.body == b.body) return false;
            if (a.trigger || b.trigger) return a.hasBody || b.hasBody;
            return a.dynamic || b.dynamic;
        }
        struct Side {
            BodySlot* body = nullptr;
            bool trigger = false, hasBody = false, dynamic = false, none = false;
        };
        static Side SideOf(const btCollisionObject* o) {
            Side s;
            if (o->getUserIndex() == kTagBody) {
                auto* b = static_cast<BodySlot*>(o->getUserPointer());
                s.body = b;
                s.hasBody = true;
                s.dynamic = !b->kinematic;
                s.none = b->empty;
            } else {
                auto* c = static_cast<ColliderSlot*>(o->getUserPointer());
                s.body = c->body;
                s.trigger = c->role == ColliderSlot::Role::Trigger;
                s.hasBody = HasBody(c);
                // A character controller pushes dynamic bodies, so its pairs with them are solid.
                s.dynamic = false;
            }
            return s;
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    btSphereShape emptyShape{0.05f};

    std::vector<std::unique_ptr<ColliderSlot>> colliderPool;
    std::vector<ColliderSlot*> freeColliders;
    std::vector<ColliderSlot*> colliders;  // registered
    std::vector<std::unique_ptr<BodySlot>> bodyPool;
    std::vector<BodySlot*> freeBodies;
    std::vector<BodySlot*> bodies;  // registered
    uint32_t nextSerial = 1;
    bool structureDirty = false;
    uint64_t syncedChanges = ~uint64_t(0);  // Transform::changes at the last sync
    long syncedFrame = -1;
    bool attachPending = false;  // a collider or body registered or left since the last sync

    std::vector<PairRec> triggerPairs, contactPairs;  // state after the last step, sorted by key
    std::vector<ContactData> contactData;
    std::vector<PairRec> scratch;
    std::vector<ContactData> scratchData;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        // Moving bounds are stretched ahead of the motion, so a body sliding along rebuilds its
        // place in the tree every few steps instead of every other one.
        broadphase.setVelocityPrediction(1);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&NearCallback);
    }

    ~Impl() {
        // The slots own the Bullet objects and go first; the world must not be left holding them.
        btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i) world.removeCollisionObject(objects[i]);
        for (BodySlot* b : bodies)
            for (btActionInterface* a : b->actions) world.removeAction(a);
    }

    // Trigger pairs are decided by the exact overlap test after the step; Bullet only needs to
    // generate contacts for solid pairs.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if ((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    // ---- registration ----

    ColliderSlot* NewColliderSlot() {
        if (freeColliders.empty()) {
            colliderPool.push_back(std::make_unique<ColliderSlot>());
            return colliderPool.back().get();
        }
        ColliderSlot* s = freeColliders.back();
        freeColliders.pop_back();
        return s;
    }

    BodySlot* NewBodySlot() {
        if (freeBodies.empty()) {
            bodyPool.push_back(std::make_unique<BodySlot>());
            return bodyPool.back().get();
        }
        BodySlot* s = freeBodies.back();
        freeBodies.pop_back();
        return s;
    }

    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* s) {
        size_t i = s->liveIndex;
        if (i >= list.size() || list[i] != s) return;
        list[i] = list.back();
        list[i]->liveIndex = i;
        list.pop_back();
    }

    // ---- attaching colliders to Bullet ----

    BodySlot* FindBody(const GameObject* go) const {
        for (const GameObject* g = go; g; g = g->parent())
            for (auto& c : g->components())
                if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->slot_) return rb->slot_;
        return nullptr;
    }

    void RemoveObject(ColliderSlot* s) {
        if (s->object) {
            world.removeCollisionObject(s->object.get());
            s->object.reset();
        }
        if (s->body) {
            BodySlot* b = s->body;
            std::erase(b->children, s);
            std::erase(b->triggers, s);
            if (s->role == ColliderSlot::Role::Child) b->dirty = true;
        }
        s->body = nullptr;
        s->shape.reset();
        s->role = ColliderSlot::Role::None;
        s->worldValid = false;
    }

    void Attach(ColliderSlot* s) {
        RemoveObject(s);
        Collider* c = s->collider;
        GameObject* go = c->gameObject();
        s->rebuild = false;
        s->parentSeen = go->parent();
        s->pose = PoseOf(go);
        s->desc = c->Shape();
        s->scale = Abs(s->pose.scale);
        s->center = c->center;
        s->trigger = c->isTrigger;
        bool controller = dynamic_cast<CharacterController*>(c) != nullptr;
        BodySlot* body = controller ? nullptr : FindBody(go);
        if (s->desc.kind == Collider::ShapeDesc::Kind::None) {
            if (!s->warned && dynamic_cast<MeshCollider*>(c)) {
                s->warned = true;
                Log::Warning("MeshCollider on \"" + go->Path() + "\" has no mesh: give it points or a MeshRenderer");
            }
            return;
        }
        auto* mesh = dynamic_cast<MeshCollider*>(c);
        if (mesh && s->trigger && !mesh->convex && body) {
            if (!s->warned) {
                s->warned = true;
                Log::Warning(
                    "MeshCollider on \"" + go->Path() +
                    "\" is a trigger on a rigid body but not convex; it takes no part until it is made convex");
            }
            return;
        }
        s->shape = BuildShape(s->desc, s->scale);
        s->body = body;
        if (controller) {
            s->role = ColliderSlot::Role::Controller;
        } else if (s->trigger) {
            s->role = ColliderSlot::Role::Trigger;
            if (body) body->triggers.push_back(s);
        } else if (body) {
            s->role = ColliderSlot::Role::Child;
            body->children.push_back(s);
            body->dirty = true;
            return;
        } else {
            s->role = ColliderSlot::Role::Static;
        }
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(s->shape.get());
        obj->setWorldTransform(ShapeTransform(s));
        obj->setUserPointer(s);
        obj->setUserIndex(kTagCollider);
        int flags = 0;
        if (s->role == ColliderSlot::Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= (body || controller) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        obj->setCollisionFlags(flags);
        // Bullet leaves inactive objects' bounds alone; these are updated here when they move.
        obj->forceActivationState(ISLAND_SLEEPING);
        s->object = std::move(obj);
        world.addCollisionObject(s->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // Frame of a collider's own shape: its object's pose moved by the (scaled) centre.
    static btTransform ShapeTransform(const ColliderSlot* s) {
        Vector3 off = Vector3::Scale(s->center + s->desc.offset, s->pose.scale);
        return MakeTransform(s->pose.position + s->pose.rotation * off, s->pose.rotation);
    }

    // Shape frame of a body's collider relative to the body's object.
    btTransform ChildToObject(const ColliderSlot* s, const BodySlot* b) const {
        Vector3 off = Vector3::Scale(s->center + s->desc.offset, s->pose.scale);
        if (s->collider->gameObject() == b->rb->gameObject())
            return btTransform(btQuaternion::getIdentity(), ToBt(off));
        Pose bp = b->pose;
        Quaternion inv = bp.rotation.Inverse();
        Vector3 p = inv * (s->pose.position + s->pose.rotation * off - bp.position);
        return MakeTransform(p, inv * s->pose.rotation);
    }

    btTransform BodyFrame(const BodySlot* b) const {
        return MakeTransform(b->pose.position + b->pose.rotation * b->com, b->pose.rotation);
    }

    void ApplyBodyFlags(BodySlot* b) {
        btRigidBody* body = b->body.get();
        if (b->kinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                    ~btCollisionObject::CF_STATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            body->getCollisionShape()->calculateLocalInertia(b->mass, inertia);
            body->setMassProps(b->mass, inertia);
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        if (b->empty)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        else
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body->updateInertiaTensor();
        body->setDamping(Damping(b->drag), Damping(b->angularDrag));
        ApplyGravity(b);
        ApplyConstraints(b);
        // Dynamic bodies never sleep, so a body resting on a collider that is removed falls.
        // Kinematic ones are left out of Bullet's own per-step updates: the world places them,
        // updates their bounds and gives them the velocity of their move itself.
        body->forceActivationState(b->kinematic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }

    // Drag slows a body by 1 / (1 + drag * dt) each fixed step; Bullet wants the fraction of
    // velocity lost per second.
    static float Damping(float drag) {
        if (!(drag > 0)) return 0;
        float dt = Time::fixedStepTime > 0 ? Time::fixedStepTime : 0.02f;
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    }

    void ApplyGravity(BodySlot* b) {
        btRigidBody* body = b->body.get();
        if (b->gravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(world.getGravity());
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyConstraints(BodySlot* b) {
        const auto& c = b->constraints;
        b->body->setLinearFactor(
            btVector3(c.positionX ? 0 : 1, c.positionY ? 0 : 1, c.positionZ ? 0 : 1));
        b->body->setAngularFactor(
            btVector3(c.rotationX ? 0 : 1, c.rotationY ? 0 : 1, c.rotationZ ? 0 : 1));
        ClampFrozenVelocity(b);
    }

    static void ClampFrozenVelocity(BodySlot* b) {
        const auto& c = b->constraints;
        if (c.IsNone()) return;
        btVector3 v = b->body->getLinearVelocity(), w = b->body->getAngularVelocity();
        if (c.positionX) v.setX(0);
        if (c.positionY) v.setY(0);
        if (c.positionZ) v.setZ(0);
        if (c.rotationX) w.setX(0);
        if (c.rotationY) w.setY(0);
        if (c.rotationZ) w.setZ(0);
        b->body->setLinearVelocity(v);
        b->body->setAngularVelocity(w);
    }

    void ReadBodySettings(BodySlot* b) {
        RigidBody* rb = b->rb;
        float m = rb->mass;
        if (!(m > 0) || !std::isfinite(m)) m = 1e-3f;
        b->mass = m;
        b->drag = std::max(0.0f, rb->drag);
        b->angularDrag = std::max(0.0f, rb->angularDrag);
        b->gravity = rb->gravity;
        b->kinematic = rb->kinematic;
        b->constraints = rb->constraints;
    }

    // Rebuilds a body's compound from its solid colliders, with the centre of mass at the
    // volume-weighted middle of the shapes.
    void RebuildBody(BodySlot* b) {
        b->dirty = false;
        ++b->revision;
        bool hadBody = b->inWorld;
        btVector3 v(0, 0, 0), w(0, 0, 0);
        if (hadBody) {
            v = b->body->getLinearVelocity();
            w = b->body->getAngularVelocity();
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
        b->pose = PoseOf(b->rb->gameObject());
        Vector3 com;
        float volume = 0;
        std::vector<btTransform> locals;
        for (auto* s : b->children) {
            s->pose = PoseOf(s->collider->gameObject());
            btTransform t = ChildToObject(s, b);
            locals.push_back(t);
            float vol = std::max(ShapeVolume(s->desc, s->scale), 1e-9f);
            com += FromBt(t.getOrigin()) * vol;
            volume += vol;
        }
        b->com = volume > 0 ? com / volume : Vector3{};
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
        btTransform shift(btQuaternion::getIdentity(), ToBt(-b->com));
        for (size_t i = 0; i < b->children.size(); ++i) {
            ColliderSlot* s = b->children[i];
            s->local = shift * locals[i];
            s->localFollowsChild = s->collider->gameObject() != b->rb->gameObject();
            s->worldValid = false;
        }
        b->empty = b->children.empty();
        // A single collider on the body's own object sits exactly at the body's frame: Bullet can
        // use its shape as it is.
        b->direct = b->children.size() == 1 && !b->children[0]->localFollowsChild &&
                    b->children[0]->local.getBasis() == btMatrix3x3::getIdentity() &&
                    b->children[0]->local.getOrigin().length2() < 1e-12f;
        if (b->direct)
            b->children[0]->local.setIdentity();
        else
            for (auto* s : b->children) compound->addChildShape(s->local, s->shape.get());
        if (!b->body) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape);
            b->body = std::make_unique<btRigidBody>(info);
            b->body->setUserPointer(b);
            b->body->setUserIndex(kTagBody);
            v = ToBt(b->rb->velocity_);
            w = ToBt(b->rb->angularVelocity_);
        }
        btCollisionShape* shape = b->empty    ? static_cast<btCollisionShape*>(&emptyShape)
                                  : b->direct ? b->children[0]->shape.get()
                                              : static_cast<btCollisionShape*>(compound.get());
        b->body->setCollisionShape(shape);
        b->compound = std::move(compound);
        btTransform frame = BodyFrame(b);
        b->body->setWorldTransform(frame);
        b->body->setInterpolationWorldTransform(frame);
        b->lastStepFrame = frame;
        b->moved = b->turned = false;
        ReadBodySettings(b);
        ApplyBodyFlags(b);
        if (b->kinematic) {
            v = w = btVector3(0, 0, 0);
        }
        b->body->setLinearVelocity(v);
        b->body->setAngularVelocity(w);
        b->body->setInterpolationLinearVelocity(v);
        b->body->setInterpolationAngularVelocity(w);
        ClampFrozenVelocity(b);
        world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b->inWorld = true;
    }

    void DestroyBody(BodySlot* b) {
        for (auto* a : b->actions) world.removeAction(a);
        b->actions.clear();
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->body.reset();
        b->compound.reset();
        b->children.clear();
        b->triggers.clear();
    }

    // ---- keeping Bullet in step with the scene ----

    void Sync(bool forQuery) {
        syncedChanges = Transform::changes;
        syncedFrame = Time::frameCount;
        attachPending = false;
        // Changes of the scene's structure: parents, trigger flags and shapes.
        for (ColliderSlot* s : colliders) {
            Collider* c = s->collider;
            GameObject* go = c->gameObject();
            if (go->parent() != s->parentSeen) structureDirty = true;
            if (c->isTrigger != s->trigger || c->center != s->center) s->rebuild = true;
        }
        if (structureDirty) {
            structureDirty = false;
            for (ColliderSlot* s : colliders) {
                if (s->rebuild) continue;
                GameObject* go = s->collider->gameObject();
                bool controller = s->role == ColliderSlot::Role::Controller;
                BodySlot* want = controller ? nullptr : FindBody(go);
                if (want != s->body || go->parent() != s->parentSeen) s->rebuild = true;
            }
        }
        for (ColliderSlot* s : colliders) {
            Collider* c = s->collider;
            Pose p = PoseOf(c->gameObject());
            if (!s->rebuild) {
                if (Abs(p.scale) != s->scale) {
                    s->rebuild = true;
                } else {
                    Collider::ShapeDesc d = c->Shape();
                    if (!(d == s->desc)) s->rebuild = true;
                }
            }
            if (s->rebuild) {
                BodySlot* old = s->body;
                Attach(s);
                if (old && old != s->body) old->dirty = true;
                continue;
            }
            if (!(p == s->pose)) {
                if (!Finite(p.position)) continue;  // a broken transform keeps its last good place
                s->pose = p;
                s->worldValid = false;
                if (s->object) {
                    s->object->setWorldTransform(ShapeTransform(s));
                    world.updateSingleAabb(s->object.get());
                }
            }
        }
        for (BodySlot* b : bodies) {
            RigidBody* rb = b->rb;
            if (b->dirty) {
                RebuildBody(b);
                continue;
            }
            if (rb->kinematic != b->kinematic) {
                world.removeRigidBody(b->body.get());
                ReadBodySettings(b);
                ApplyBodyFlags(b);
                b->body->setLinearVelocity(btVector3(0, 0, 0));
                b->body->setAngularVelocity(btVector3(0, 0, 0));
                btTransform frame = BodyFrame(b);
                b->body->setWorldTransform(frame);
                b->body->setInterpolationWorldTransform(frame);
                b->lastStepFrame = frame;
                b->moved = b->turned = false;
                world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            } else if (rb->mass != b->mass || rb->gravity != b->gravity || !(rb->constraints == b->constraints) ||
                       rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
                ReadBodySettings(b);
                ApplyBodyFlags(b);
            }
            Pose p = PoseOf(rb->gameObject());
            if (!(p == b->pose) && Finite(p.position)) {
                bool turned = !(p.rotation == b->pose.rotation);
                b->pose = p;
                // A body that only moved keeps its basis; turning needs the rotation again.
                btTransform frame = b->body->getWorldTransform();
                if (turned)
                    frame = BodyFrame(b);
                else
                    frame.setOrigin(ToBt(b->com == Vector3{} ? p.position : p.position + p.rotation * b->com));
                b->moved = true;
                b->turned = b->turned || turned;
                b->body->setWorldTransform(frame);
                b->body->setInterpolationWorldTransform(frame);
                if (forQuery || b->kinematic) world.updateSingleAabb(b->body.get());
                for (auto* s : b->children) s->worldValid = false;
            }
            // Colliders on child objects may move relative to the body (a crane's arm).
            btTransform shift(btQuaternion::getIdentity(), ToBt(-b->com));
            for (size_t i = 0; i < b->children.size(); ++i) {
                ColliderSlot* s = b->children[i];
                if (!s->localFollowsChild) continue;
                btTransform local = shift * ChildToObject(s, b);
                if ((local.getOrigin() - s->local.getOrigin()).length2() > 1e-12f ||
                    std::fabs(local.getRotation().dot(s->local.getRotation())) < 1 - 1e-7f) {
                    s->local = local;
                    s->worldValid = false;
                    b->compound->updateChildTransform(static_cast<int>(i), local, true);
                    if (forQuery || b->kinematic) world.updateSingleAabb(b->body.get());
                }
            }
            ClampFrozenVelocity(b);
        }
    }

    // After the step: dynamic bodies write their pose back to their objects.
    void WriteBack() {
        for (BodySlot* b : bodies) {
            if (b->kinematic || !b->inWorld) continue;
            RigidBody* rb = b->rb;
            const auto& c = b->constraints;
            btTransform frame = b->body->getWorldTransform();
            if (c.rotationX && c.rotationY && c.rotationZ) frame.setRotation(ToBt(b->pose.rotation));
            Quaternion rot = FromBt(frame.getRotation());
            Vector3 pos = FromBt(frame.getOrigin()) - rot * b->com;
            if (c.positionX) pos.x = b->pose.position.x;
            if (c.positionY) pos.y = b->pose.position.y;
            if (c.positionZ) pos.z = b->pose.position.z;
            if (!Finite(pos)) continue;
            Transform* t = rb->transform();
            t->SetPosition(pos);
            t->SetRotation(rot);
            b->pose = PoseOf(rb->gameObject());
            if (!c.IsNone()) {
                btTransform fixedFrame = BodyFrame(b);
                b->body->setWorldTransform(fixedFrame);
                b->body->setInterpolationWorldTransform(fixedFrame);
                ClampFrozenVelocity(b);
            }
            world.updateSingleAabb(b->body.get());
            for (auto* s : b->children) s->worldValid = false;
            // Triggers riding on the body follow it now, so their overlaps are decided at the new place.
            for (auto* s : b->triggers) {
                s->pose = PoseOf(s->collider->gameObject());
                s->worldValid = false;
                s->object->setWorldTransform(ShapeTransform(s));
                world.updateSingleAabb(s->object.get());
            }
        }
    }

    const WorldShape& WorldOf(ColliderSlot* s) {
        if (s->worldValid) return s->world;
        s->worldValid = true;
        btTransform t = s->object ? s->object->getWorldTransform() : s->body->body->getWorldTransform() * s->local;
        const btMatrix3x3& m = t.getBasis();
        Vector3 axes[3] = {FromBt(m.getColumn(0)), FromBt(m.getColumn(1)), FromBt(m.getColumn(2))};
        WorldShape::Place(s->world, s->desc, FromBt(t.getOrigin()), axes, s->scale);
        return s->world;
    }

    // ---- pairs ----

    static PairRec MakePair(ColliderSlot* x, ColliderSlot* y) {
        if (x->serial > y->serial) std::swap(x, y);
        return {(uint64_t(x->serial) << 32) | y->serial, x, y};
    }

    static bool Gone(const ColliderSlot* s) {
        return s->collider->DestroyRequested() || s->collider->gameObject()->DestroyRequested();
    }

    void CollectTriggers(std::vector<PairRec>& out) {
        out.clear();
        auto& pairs = world.getPairCache()->getOverlappingPairArray();
        ColliderSlot* one[1];
        for (int i = 0; i < pairs.size(); ++i) {
            auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                continue;
            if (!o0->getUserPointer() || !o1->getUserPointer()) continue;
            auto expand = [&](btCollisionObject* o, ColliderSlot** first, size_t& n) -> ColliderSlot** {
                if (o->getUserIndex() == kTagBody) {
                    auto* b = static_cast<BodySlot*>(o->getUserPointer());
                    n = b->children.size();
                    return b->children.data();
                }
                *first = static_cast<ColliderSlot*>(o->getUserPointer());
                n = 1;
                return first;
            };
            ColliderSlot* other[1];
            size_t n0 = 0, n1 = 0;
            ColliderSlot** l0 = expand(o0, one, n0);
            ColliderSlot** l1 = expand(o1, other, n1);
            for (size_t a = 0; a < n0; ++a)
                for (size_t b = 0; b < n1; ++b) {
                    ColliderSlot* x = l0[a];
                    ColliderSlot* y = l1[b];
                    bool tx = x->role == ColliderSlot::Role::Trigger, ty = y->role == ColliderSlot::Role::Trigger;
                    if (!tx && !ty) continue;
                    if (!HasBody(x) && !HasBody(y)) continue;
                    if (x->body && x->body == y->body) continue;
                    if (Gone(x) || Gone(y)) continue;
                    if (ShapeOverlap::Test(WorldOf(x), WorldOf(y))) out.push_back(MakePair(x, y));
                }
        }
        std::sort(out.begin(), out.end());
    }

    ColliderSlot* ColliderOf(const btCollisionObject* o, int index) {
        if (!o->getUserPointer()) return nullptr;
        if (o->getUserIndex() == kTagCollider)
            return static_cast<ColliderSlot*>(const_cast<void*>(o->getUserPointer()));
        auto* b = static_cast<BodySlot*>(const_cast<void*>(o->getUserPointer()));
        if (b->children.empty()) return nullptr;
        if (index < 0 || index >= static_cast<int>(b->children.size()))
            return b->children.size() == 1 ? b->children[0] : nullptr;
        return b->children[index];
    }

    // Touching solid pairs from Bullet's manifolds, sorted by pair, with the points of every
    // manifold of a pair in `data` at the pair's position.
    void CollectContacts(std::vector<PairRec>& out, std::vector<ContactData>& data) {
        struct Found {
            PairRec pair;
            ContactData points;
        };
        std::vector<Found> found;
        out.clear();
        data.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            const btManifoldPoint& first = m->getContactPoint(0);
            ColliderSlot* x = ColliderOf(m->getBody0(), first.m_index0);
            ColliderSlot* y = ColliderOf(m->getBody1(), first.m_index1);
            if (!x || !y || x == y) continue;
            if (Gone(x) || Gone(y)) continue;
            Found f{MakePair(x, y), {}};
            bool swapped = f.pair.a != x;  // manifold body 0 is the pair's b
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                Vector3 nrm = FromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
                ContactPoint cp;
                cp.point = FromBt(p.getPositionWorldOnB());
                cp.normal = swapped ? nrm * -1.0f : nrm;  // from b towards a
                cp.separation = p.getDistance();
                f.points.points.push_back(cp);
            }
            found.push_back(std::move(f));
        }
        std::sort(found.begin(), found.end(), [](const Found& l, const Found& r) { return l.pair.key < r.pair.key; });
        for (auto& f : found) {
            if (!out.empty() && out.back().key == f.pair.key) {
                auto& dst = data.back().points;
                dst.insert(dst.end(), f.points.points.begin(), f.points.points.end());
                continue;
            }
            out.push_back(f.pair);
            data.push_back(std::move(f.points));
        }
    }

    // ---- notifications ----

    enum class Kind { Enter, Stay, Exit, Began, Stayed, Ended };
    struct Event {
        Kind kind;
        PairRec pair;
        size_t index;  // position of the pair among this step's pairs (its contact points)
    };

    // Compares the new pairs with the previous ones: new pairs begin, kept ones stay, missing
    // ones end unless a side has gone (deactivated or destroyed objects end silently).
    static void Diff(const std::vector<PairRec>& prev, const std::vector<PairRec>& now, Kind enter, Kind stay,
                     Kind exit, std::vector<Event>& events) {
        size_t i = 0, j = 0;
        while (i < prev.size() || j < now.size()) {
            if (j == now.size() || (i < prev.size() && prev[i].key < now[j].key)) {
                const PairRec& p = prev[i++];
                if (Alive(p.a, p.sa()) && Alive(p.b, p.sb()) && !Gone(p.a) && !Gone(p.b))
                    events.push_back({exit, p, 0});
            } else if (i == prev.size() || now[j].key < prev[i].key) {
                events.push_back({enter, now[j], j});
                ++j;
            } else {
                events.push_back({stay, now[j], j});
                ++j;
                ++i;
            }
        }
    }

    std::vector<Component*> receivers;  // reused while delivering

    // Contacts report how fast the sides approached: the velocities at the start of the step,
    // before the solver stopped them.
    static Vector3 VelocityOf(ColliderSlot* s) { return s->body ? s->body->velocityBefore : Vector3{}; }

    void Deliver(const std::vector<Event>& events, const std::vector<ContactData>& data) {
        for (const Event& e : events) {
            const PairRec& p = e.pair;
            for (int side = 0; side < 2; ++side) {
                ColliderSlot* self = side == 0 ? p.a : p.b;
                ColliderSlot* other = side == 0 ? p.b : p.a;
                uint32_t selfSerial = side == 0 ? p.sa() : p.sb(), otherSerial = side == 0 ? p.sb() : p.sa();
                auto valid = [&] {
                    return Alive(self, selfSerial) && Alive(other, otherSerial) && !Gone(self) && !Gone(other);
                };
                if (!valid()) break;
                Collider* otherCollider = other->collider;
                Collision col;
                bool contact = e.kind == Kind::Began || e.kind == Kind::Stayed || e.kind == Kind::Ended;
                if (contact) {
                    col.collider = otherCollider;
                    col.gameObject = otherCollider->gameObject();
                    col.transform = col.gameObject->transform();
                    col.body = other->body ? other->body->rb : nullptr;
                    col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
                    if (e.kind != Kind::Ended) {
                        col.contacts = data[e.index].points;
                        if (side == 1)
                            for (auto& cp : col.contacts) cp.normal = cp.normal * -1.0f;
                    }
                }
                // The collider's object, and the body's object when the collider sits on a child.
                // Components are only freed at the end of the frame, so the list may hold pointers.
                receivers.clear();
                GameObject* own = self->collider->gameObject();
                for (auto& c : own->components()) receivers.push_back(c.get());
                if (self->body && self->body->rb->gameObject() != own)
                    for (auto& c : self->body->rb->gameObject()->components()) receivers.push_back(c.get());
                size_t count = receivers.size();
                for (size_t k = 0; k < count; ++k) {
                    Component* c = receivers[k];
                    if (!c->IsRunning() || c->DestroyRequested()) continue;
                    if (!valid()) break;
                    // Each notification is one operation of the component: an empty reference
                    // ends it and the others are still delivered.
                    switch (e.kind) {
                        case Kind::Enter:
                            Dispatch(c, "TriggerEntered", [&] { c->TriggerEntered(*otherCollider); });
                            break;
                        case Kind::Stay:
                            Dispatch(c, "TriggerStayed", [&] { c->TriggerStayed(*otherCollider); });
                            break;
                        case Kind::Exit:
                            Dispatch(c, "TriggerExited", [&] { c->TriggerExited(*otherCollider); });
                            break;
                        case Kind::Began:
                            Dispatch(c, "ContactBegan", [&] { c->ContactBegan(col); });
                            break;
                        case Kind::Stayed:
                            Dispatch(c, "ContactStayed", [&] { c->ContactStayed(col); });
                            break;
                        case Kind::Ended:
                            Dispatch(c, "ContactEnded", [&] { c->ContactEnded(col); });
                            break;
                    }
                }
            }
        }
    }

    void Step(float dt) {
        Sync(false);
        bool simulate = false;
        for (BodySlot* b : bodies) {
            if (!b->inWorld) continue;
            btRigidBody* body = b->body.get();
            if (b->kinematic) {
                // The velocity of the move since the last step, which pushes dynamic bodies.
                const btTransform& frame = body->getWorldTransform();
                if (b->moved) {
                    btVector3 v, w;
                    if (!b->turned) {
                        v = (frame.getOrigin() - b->lastStepFrame.getOrigin()) / dt;
                        w.setZero();
                    } else {
                        btTransformUtil::calculateVelocity(b->lastStepFrame, frame, dt, v, w);
                    }
                    body->setLinearVelocity(v);
                    body->setAngularVelocity(w);
                    b->lastStepFrame = frame;
                    b->moved = b->turned = false;
                } else if (!body->getLinearVelocity().isZero() || !body->getAngularVelocity().isZero()) {
                    body->setLinearVelocity(btVector3(0, 0, 0));
                    body->setAngularVelocity(btVector3(0, 0, 0));
                }
            } else {
                simulate = true;
            }
            b->velocityBefore = FromBt(body->getLinearVelocity());
            if (!b->actions.empty()) simulate = true;
        }
        // Without a dynamic body there is nothing to integrate or solve: the broadphase, kept up to
        // date as objects move, is all the trigger test needs.
        if (simulate)
            world.stepSimulation(dt, 0, dt);
        else
            broadphase.calculateOverlappingPairs(&dispatcher);
        WriteBack();

        std::vector<Event> events;
        CollectTriggers(scratch);
        Diff(triggerPairs, scratch, Kind::Enter, Kind::Stay, Kind::Exit, events);
        std::swap(triggerPairs, scratch);
        CollectContacts(scratch, scratchData);
        Diff(contactPairs, scratch, Kind::Began, Kind::Stayed, Kind::Ended, events);
        std::swap(contactPairs, scratch);
        std::swap(contactData, scratchData);
        if (!events.empty()) Deliver(events, contactData);
    }
};

// ---- PhysicsWorld ----

namespace {
PhysicsWorld* g_world = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
    if (!g_world) g_world = new PhysicsWorld();
    return *g_world;
}

void PhysicsWorld::Shutdown() {
    if (!g_world) return;
    World::Get().RemoveSystem(g_world);
    // Components still registered (owned outside the world's scenes) forget their slots, so
    // their Disabled or destructor later finds nothing to undo and no world is made again.
    for (ColliderSlot* s : g_world->impl_->colliders) s->collider->slot_ = nullptr;
    for (BodySlot* b : g_world->impl_->bodies) b->rb->slot_ = nullptr;
    delete g_world;
    g_world = nullptr;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Install() { World::Get().AddSystem(&Get()); }

void PhysicsWorld::PhysicsStep(float dt) { impl_->Step(dt); }

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->slot_) return;
    ColliderSlot* s = impl_->NewColliderSlot();
    s->collider = c;
    s->serial = impl_->nextSerial++;
    s->rebuild = true;
    s->warned = false;
    s->parentSeen = nullptr;
    s->liveIndex = impl_->colliders.size();
    impl_->colliders.push_back(s);
    c->slot_ = s;
    impl_->attachPending = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderSlot* s = c->slot_;
    if (!s) return;
    impl_->RemoveObject(s);
    impl_->attachPending = true;
    Impl::SwapRemove(impl_->colliders, s);
    s->collider = nullptr;
    s->serial = 0;
    impl_->freeColliders.push_back(s);
    c->slot_ = nullptr;
}

void PhysicsWorld::AddBody(RigidBody* b) {
    if (b->slot_) return;
    BodySlot* s = impl_->NewBodySlot();
    s->rb = b;
    s->serial = impl_->nextSerial++;
    s->dirty = true;
    s->liveIndex = impl_->bodies.size();
    impl_->bodies.push_back(s);
    b->slot_ = s;
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody* b) {
    BodySlot* s = b->slot_;
    if (!s) return;
    if (s->body && s->inWorld) {
        b->velocity_ = FromBt(s->body->getLinearVelocity());
        b->angularVelocity_ = FromBt(s->body->getAngularVelocity());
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
            impl_->world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        c->body = nullptr;
        c->role = ColliderSlot::Role::None;
    }
    impl_->DestroyBody(s);
    Impl::SwapRemove(impl_->bodies, s);
    s->rb = nullptr;
    s->serial = 0;
    s->dirty = true;
    impl_->freeBodies.push_back(s);
    b->slot_ = nullptr;
    impl_->structureDirty = true;
}

void PhysicsWorld::SyncForQuery() {
    // Queries see the scene as it is now, including objects moved earlier in this frame. A full
    // pass costs as much as a step's, so it runs only when a transform or a registration changed,
    // and once a frame for changed component fields.
    Impl& m = *impl_;
    bool pending = m.structureDirty || Transform::changes != m.syncedChanges || Time::frameCount != m.syncedFrame;
    if (pending || m.attachPending) m.Sync(true);
}

namespace {
struct ClosestRay : btCollisionWorld::RayResultCallback {
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;
    btVector3 normal;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore || !o->getUserPointer()) return false;
        if (o->getUserIndex() == kTagBody && static_cast<BodySlot*>(o->getUserPointer())->empty) return false;
        if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    bool hitTriggers = true;
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!o->getUserPointer()) return false;
        if (o->getUserIndex() == kTagBody && static_cast<BodySlot*>(o->getUserPointer())->empty) return false;
        if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                        float(r.m_hitFraction), n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

constexpr float kRayLimit = 1e5f;  // metres; longer rays only lose precision
}  // namespace

bool PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayHit* hit,
                           bool hitTriggers) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !Finite(origin) || !(maxDistance > 0)) return false;
    SyncForQuery();
    float len = std::min(maxDistance, kRayLimit);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    ClosestRay cb;
    cb.hitTriggers = hitTriggers;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderSlot* s = impl_->ColliderOf(cb.m_collisionObject, cb.child);
    if (!s) return false;
    if (hit) {
        hit->collider = s->collider;
        hit->gameObject = s->collider->gameObject();
        hit->transform = hit->gameObject->transform();
        hit->body = s->body ? s->body->rb : nullptr;
        hit->distance = cb.m_closestHitFraction * len;
        hit->point = origin + dir * hit->distance;
        hit->normal = FromBt(cb.normal.normalized());
    }
    return true;
}

std::vector<RayHit> PhysicsWorld::CastRayAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 bool hitTriggers) {
    std::vector<RayHit> out;
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !Finite(origin) || !(maxDistance > 0)) return out;
    SyncForQuery();
    float len = std::min(maxDistance, kRayLimit);
    AllRays cb;
    cb.hitTriggers = hitTriggers;
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        ColliderSlot* s = impl_->ColliderOf(h.object, h.child);
        if (!s) continue;
        RayHit r;
        r.collider = s->collider;
        r.gameObject = s->collider->gameObject();
        r.transform = r.gameObject->transform();
        r.body = s->body ? s->body->rb : nullptr;
        r.distance = h.fraction * len;
        r.point = origin + dir * r.distance;
        r.normal = FromBt(h.normal.normalized());
        out.push_back(r);
    }
    return out;
}

namespace {
bool SolidFor(const btCollisionObject* o, const btCollisionObject* self) {
    if (o == self || !o->getUserPointer()) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return true;
}

struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self = nullptr;
    SweepResult(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SolidFor(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
};

struct PushOut : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    const btCollisionObject* self = nullptr;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SolidFor(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // The normal points from object 1 towards object 0.
        btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push = n * -d;
        (void)w1;
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::Sweep(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                         const Vector3& from, const Vector3& to, const Collider* ignore, float& fraction,
                         Vector3& normal) {
    SyncForQuery();
    auto s = BuildShape(shape, Abs(scale));
    auto* convex = dynamic_cast<btConvexShape*>(s.get());
    if (!convex || !Finite(from) || !Finite(to)) return false;
    btVector3 a = ToBt(from), b = ToBt(to);
    if ((b - a).length2() < 1e-12f) return false;
    SweepResult cb(a, b);
    cb.self = ignore && ignore->slot_ ? ignore->slot_->object.get() : nullptr;
    btQuaternion q = ToBt(rotation);
    impl_->world.convexSweepTest(convex, btTransform(q, a), btTransform(q, b), cb, 0);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = FromBt(cb.m_hitNormalWorld.normalized());
    return true;
}

Vector3 PhysicsWorld::Depenetration(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                                    const Vector3& position, const Collider* ignore) {
    SyncForQuery();
    auto s = BuildShape(shape, Abs(scale));
    if (!s || !Finite(position)) return {};
    btCollisionObject probe;
    probe.setCollisionShape(s.get());
    probe.setWorldTransform(MakeTransform(position, rotation));
    PushOut cb;
    cb.probe = &probe;
    cb.self = ignore && ignore->slot_ ? ignore->slot_->object.get() : nullptr;
    impl_->world.contactTest(&probe, cb);
    return FromBt(cb.push);
}

Vector3 PhysicsWorld::Gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!Finite(g)) return;
    impl_->world.setGravity(ToBt(g));
    for (auto* b : impl_->bodies)
        if (b->body) impl_->ApplyGravity(b);
}

size_t PhysicsWorld::TriggerPairCount() const { return impl_->triggerPairs.size(); }
size_t PhysicsWorld::ContactPairCount() const { return impl_->contactPairs.size(); }

btDynamicsWorld* PhysicsWorld::BulletWorld() { return &impl_->world; }

btRigidBody* PhysicsWorld::BulletBody(const RigidBody* rb) {
    if (!rb || !rb->slot_) return nullptr;
    if (rb->slot_->dirty || !rb->slot_->inWorld) SyncForQuery();
    return rb->slot_ && rb->slot_->inWorld ? rb->slot_->body.get() : nullptr;
}

uint64_t PhysicsWorld::BodyRevision(const RigidBody* rb) { return rb && rb->slot_ ? rb->slot_->revision : 0; }

Vector3 PhysicsWorld::BodyFrameOffset(const RigidBody* rb) { return rb && rb->slot_ ? rb->slot_->com : Vector3{}; }

void PhysicsWorld::AttachAction(const RigidBody* rb, btActionInterface* action) {
    if (!rb || !rb->slot_ || !action || HasAction(action)) return;
    rb->slot_->actions.push_back(action);
    impl_->world.addAction(action);
}

void PhysicsWorld::DetachAction(btActionInterface* action) {
    for (auto* b : impl_->bodies)
        if (std::erase(b->actions, action)) impl_->world.removeAction(action);
}

bool PhysicsWorld::HasAction(const btActionInterface* action) const {
    for (auto* b : impl_->bodies)
        if (std::find(b->actions.begin(), b->actions.end(), action) != b->actions.end()) return true;
    return false;
}

const btCollisionObject* PhysicsWorld::RaySolid(const Vector3& from, const Vector3& to, const btCollisionObject* ignore,
                                                Vector3& point, Vector3& normal, float& fraction) {
    ClosestRay cb;
    cb.hitTriggers = false;
    cb.ignore = ignore;
    btVector3 a = ToBt(from), b = ToBt(to);
    impl_->world.rayTest(a, b, cb);
    if (!cb.hasHit()) return nullptr;
    fraction = cb.m_closestHitFraction;
    point = FromBt(a.lerp(b, cb.m_closestHitFraction));
    normal = FromBt(cb.normal.normalized());
    return cb.m_collisionObject;
}

}  // namespace bm
