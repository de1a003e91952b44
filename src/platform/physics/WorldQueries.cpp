/*
 * Answers ray, sweep and push-out questions against a Bullet collision world. Each query converts
 * its input to Bullet types and runs one world test with a callback struct. The callback's
 * needsCollision drops unwanted objects before the exact test, and its addSingleResult gathers
 * what was hit. Closest and All then turn Bullet objects into colliders through ColliderOf, while
 * ClosestSolid hands back the raw object. Sweep and Depenetration build a temporary shape that
 * lives just for the call.
 */
#include "platform/physics/WorldQueries.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/Pose.h"
#include "platform/physics/ShapeBuilder.h"

namespace bm {

namespace {

// Keeps the nearest hit of a ray. Its needsCollision replaces Bullet's own, so collision groups
// and masks play no part in these rays.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;
    btVector3 normal;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore || !o->getUserPointer()) return false;
        // The user pointer is read as a BodySlot only after the tag check, because objects with
        // another tag carry something else there.
        if (o->getUserIndex() == kTagBody && static_cast<BodySlot*>(o->getUserPointer())->empty) return false;
        if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet tests later objects against this fraction, so a further call means a nearer hit
        // and may simply overwrite the last one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // For a compound shape Bullet puts the child's index in m_triangleIndex; with no shape
        // info the index is -1.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects the hits of a ray in the order Bullet reports them, which need not be by distance; All
// sorts them afterwards.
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
        // m_closestHitFraction is not changed here and keeps its starting value of 1, so a near
        // hit does not shorten the ray and hide those behind it.
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// Shared filter of the sweep and push-out callbacks: skips the asking object itself, objects
// without a user pointer, and those without contact response, which block nothing.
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
    // Bullet distances are negative when shapes penetrate. Starting at 0 leaves out contacts that
    // merely touch or are still apart.
    float deepest = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SolidFor(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float d = cp.getDistance();
        // Keeps the deepest contact instead of adding them up: after -0.02 and -0.05, a contact at
        // -0.03 is ignored and the push stays 0.05 long.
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

WorldQueries::WorldQueries(btCollisionWorld& world) : world_(world) {}

bool WorldQueries::Closest(const Vector3& origin, const Vector3& dir, float len, RayHit* hit, bool hitTriggers) {
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    ClosestRay cb;
    cb.hitTriggers = hitTriggers;
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderSlot* s = ColliderOf(cb.m_collisionObject, cb.child);
    if (!s) return false;
    // A null `hit` asks just whether something is there. On a miss `hit` is left as it was.
    if (hit) {
        hit->collider = s->collider;
        hit->gameObject = s->collider->gameObject();
        hit->transform = hit->gameObject->transform();
        hit->body = s->body ? s->body->rb : nullptr;
        // The fraction runs over `dir * len`, so this is a true distance when `dir` has unit
        // length: fraction 0.25 of a 20 m ray gives 5 m.
        hit->distance = cb.m_closestHitFraction * len;
        hit->point = origin + dir * hit->distance;
        hit->normal = FromBt(cb.normal.normalized());
    }
    return true;
}

std::vector<RayHit> WorldQueries::All(const Vector3& origin, const Vector3& dir, float len, bool hitTriggers) {
    std::vector<RayHit> out;
    AllRays cb;
    cb.hitTriggers = hitTriggers;
    world_.rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
    // A stable sort keeps hits at equal fractions in the order they were reported.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        ColliderSlot* s = ColliderOf(h.object, h.child);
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

bool WorldQueries::Sweep(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                         const Vector3& from, const Vector3& to, const btCollisionObject* self, float& fraction,
                         Vector3& normal) {
    auto s = ShapeBuilder::Build(shape, Abs(scale));
    // Bullet sweeps convex shapes only. The cast also gives null when Build returned nullptr for
    // Kind::None, so one check covers both cases.
    auto* convex = dynamic_cast<btConvexShape*>(s.get());
    if (!convex || !Finite(from) || !Finite(to)) return false;
    btVector3 a = ToBt(from), b = ToBt(to);
    // A move shorter than about a millionth of a unit has no usable direction and counts as no
    // hit. `fraction` and `normal` are written only when the sweep returns true.
    if ((b - a).length2() < 1e-12f) return false;
    SweepResult cb(a, b);
    cb.self = self;
    btQuaternion q = ToBt(rotation);
    world_.convexSweepTest(convex, btTransform(q, a), btTransform(q, b), cb, 0);
    if (!cb.hasHit()) return false;
    // Share of the way from `from` to `to` at first contact: moving from x = 0 to x = 4, a
    // fraction of 0.25 stops the shape at x = 1.
    fraction = cb.m_closestHitFraction;
    normal = FromBt(cb.m_hitNormalWorld.normalized());
    return true;
}

Vector3 WorldQueries::Depenetration(const Collider::ShapeDesc& shape, const Vector3& scale, const Quaternion& rotation,
                                    const Vector3& position, const btCollisionObject* self) {
    auto s = ShapeBuilder::Build(shape, Abs(scale));
    if (!s || !Finite(position)) return {};
    // The probe is never added to the world. It borrows the shape from `s`, which is declared
    // earlier and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(s.get());
    probe.setWorldTransform(MakeTransform(position, rotation));
    PushOut cb;
    cb.probe = &probe;
    cb.self = self;
    world_.contactTest(&probe, cb);
    // Zero when nothing penetrates. The push resolves the single deepest contact, so other
    // overlaps can remain after the shape is moved by it.
    return FromBt(cb.push);
}

const btCollisionObject* WorldQueries::ClosestSolid(const Vector3& from, const Vector3& to,
                                                    const btCollisionObject* ignore, Vector3& point, Vector3& normal,
                                                    float& fraction) {
    ClosestRay cb;
    // Objects without contact response are passed over, so the ray goes on to whatever solid lies
    // behind them.
    cb.hitTriggers = false;
    cb.ignore = ignore;
    btVector3 a = ToBt(from), b = ToBt(to);
    world_.rayTest(a, b, cb);
    if (!cb.hasHit()) return nullptr;
    fraction = cb.m_closestHitFraction;
    // The fraction covers the whole cast from `from` to `to`: from height 0 down to -2, 0.25 puts
    // the point at -0.5. The outputs stay untouched when nullptr is returned.
    point = FromBt(a.lerp(b, cb.m_closestHitFraction));
    normal = FromBt(cb.normal.normalized());
    return cb.m_collisionObject;
}

}  // namespace bm
