#include "platform/physics/PairTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/ShapeOverlap.h"

namespace bm {

namespace {

// Decides which broadphase pairs are kept at all: pairs that can never notify or collide
// (two static colliders, a static trigger and a static solid, parts of one body) are dropped.
struct PairFilter : btOverlapFilterCallback {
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
            s.hasBody = c->HasBody();
            // A character controller pushes dynamic bodies, so its pairs with them are solid.
            s.dynamic = false;
        }
        return s;
    }
};

// Trigger pairs are decided by the exact overlap test after the step; Bullet only needs to
// generate contacts for solid pairs.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if ((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

ColliderPair PairOf(ColliderSlot* x, ColliderSlot* y) { return ColliderPair::Of(x, x->serial, y, y->serial); }

// A pair that is gone from this step's ends with a notification only while both colliders are
// still registered and neither is being destroyed (deactivated or destroyed objects end silently).
bool StillThere(const ColliderPair& p) {
    return p.a->Alive(p.serialA()) && p.b->Alive(p.serialB()) && !p.a->Gone() && !p.b->Gone();
}

// The collider's shape where Bullet has it now, built once per move.
const WorldShape& WorldOf(ColliderSlot* s) {
    if (s->worldValid) return s->world;
    s->worldValid = true;
    btTransform t = s->object ? s->object->getWorldTransform() : s->body->body->getWorldTransform() * s->local;
    const btMatrix3x3& m = t.getBasis();
    Vector3 axes[3] = {FromBt(m.getColumn(0)), FromBt(m.getColumn(1)), FromBt(m.getColumn(2))};
    WorldShape::Place(s->world, s->desc, FromBt(t.getOrigin()), axes, s->scale);
    return s->world;
}

}  // namespace

PairTracker::PairTracker(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher)
    : world_(world), dispatcher_(dispatcher), filter_(std::make_unique<PairFilter>()) {
    world_.getPairCache()->setOverlapFilterCallback(filter_.get());
    dispatcher_.setNearCallback(&NearCallback);
}

PairTracker::~PairTracker() = default;

void PairTracker::Track(std::vector<PairEvent>& events) {
    using Pairs = PairComparison::Pairs;
    CollectTriggers(scratch_);
    PairComparison::Compare(triggerPairs_, scratch_, Pairs::Triggers, StillThere, events);
    std::swap(triggerPairs_, scratch_);
    CollectContacts(scratch_, scratchData_);
    PairComparison::Compare(contactPairs_, scratch_, Pairs::Contacts, StillThere, events);
    std::swap(contactPairs_, scratch_);
    std::swap(contactData_, scratchData_);
}

void PairTracker::CollectTriggers(std::vector<ColliderPair>& out) {
    out.clear();
    auto& pairs = world_.getPairCache()->getOverlappingPairArray();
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
                if (!x->HasBody() && !y->HasBody()) continue;
                if (x->body && x->body == y->body) continue;
                if (x->Gone() || y->Gone()) continue;
                if (ShapeOverlap::Test(WorldOf(x), WorldOf(y))) out.push_back(PairOf(x, y));
            }
    }
    std::sort(out.begin(), out.end());
}

// Touching solid pairs from Bullet's manifolds, sorted by pair, with the points of every
// manifold of a pair in `data` at the pair's position.
void PairTracker::CollectContacts(std::vector<ColliderPair>& out, std::vector<ContactData>& data) {
    struct Found {
        ColliderPair pair;
        ContactData points;
    };
    std::vector<Found> found;
    out.clear();
    data.clear();
    int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderSlot* x = ColliderOf(m->getBody0(), first.m_index0);
        ColliderSlot* y = ColliderOf(m->getBody1(), first.m_index1);
        if (!x || !y || x == y) continue;
        if (x->Gone() || y->Gone()) continue;
        Found f{PairOf(x, y), {}};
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

}  // namespace bm
