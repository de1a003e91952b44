/*
 * Turns a step's pair events into hook calls on the components of both sides. For each side it
 * checks that the pair still stands, builds the argument as that side sees it, lists the receivers
 * and then dispatches to them. Handlers may remove colliders or destroy objects, so the check is
 * repeated before each call.
 */
#include "platform/physics/NotificationDelivery.h"

#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/RigidBody.h"

namespace bm {

namespace {
// Contacts report how fast the sides approached: the velocities at the start of the step,
// before the solver stopped them.
Vector3 VelocityOf(const ColliderSlot* s) { return s->body ? s->body->velocityBefore : Vector3{}; }
}  // namespace

void NotificationDelivery::Deliver(const std::vector<PairEvent>& events, const std::vector<ContactData>& contacts) {
    using Kind = PairEvent::Kind;
    for (const PairEvent& e : events) {
        const ColliderPair& p = e.pair;
        for (int side = 0; side < 2; ++side) {
            ColliderSlot* self = side == 0 ? p.a : p.b;
            ColliderSlot* other = side == 0 ? p.b : p.a;
            // Slots are pooled and may since have been given to another collider; the serial
            // stored in the pair tells the two apart.
            uint32_t selfSerial = side == 0 ? p.serialA() : p.serialB();
            uint32_t otherSerial = side == 0 ? p.serialB() : p.serialA();
            auto valid = [&] {
                return self->Alive(selfSerial) && other->Alive(otherSerial) && !self->Gone() && !other->Gone();
            };
            // Leaves the loop over sides, so if a handler on side a removed a collider, side b is
            // not told either.
            if (!valid()) break;
            // Read after the check, because a removed collider's slot holds a null collider.
            Collider* otherCollider = other->collider;
            Collision col;
            bool contact =
                e.kind == Kind::ContactBegan || e.kind == Kind::ContactStayed || e.kind == Kind::ContactEnded;
            if (contact) {
                col.collider = otherCollider;
                col.gameObject = otherCollider->gameObject();
                col.transform = col.gameObject->transform();
                col.body = other->body ? other->body->rb : nullptr;
                // The other side's velocity as seen from this one: falling at (0, -3, 0) onto a
                // collider without a body gives (0, 3, 0), and that collider's side gets (0, -3,
                // 0).
                col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
                // An ended pair has no points this step and its index is just 0, which would pick
                // another pair's contacts.
                if (e.kind != Kind::ContactEnded) {
                    col.contacts = contacts[e.index].points;
                    // Stored normals point from b towards a; flipping side b's copy makes them
                    // point towards the receiver on both sides.
                    if (side == 1)
                        for (auto& cp : col.contacts) cp.normal = cp.normal * -1.0f;
                }
            }
            // The collider's object, and the body's object when the collider sits on a child.
            // Components are only freed at the end of the frame, so the list may hold pointers.
            receivers_.clear();
            GameObject* own = self->collider->gameObject();
            for (auto& c : own->components()) receivers_.push_back(c.get());
            // The object comparison keeps components from being notified twice when the collider
            // sits on the body's own object.
            if (self->body && self->body->rb->gameObject() != own)
                for (auto& c : self->body->rb->gameObject()->components()) receivers_.push_back(c.get());
            size_t count = receivers_.size();
            for (size_t k = 0; k < count; ++k) {
                Component* c = receivers_[k];
                // A component that stopped or is being destroyed is passed over alone, while a
                // lost collider ends the whole list.
                if (!c->IsRunning() || c->DestroyRequested()) continue;
                if (!valid()) break;
                // Each notification is one operation of the component: an empty reference
                // ends it and the others are still delivered.
                switch (e.kind) {
                    case Kind::TriggerEntered:
                        Dispatch(c, "TriggerEntered", [&] { c->TriggerEntered(*otherCollider); });
                        break;
                    case Kind::TriggerStayed:
                        Dispatch(c, "TriggerStayed", [&] { c->TriggerStayed(*otherCollider); });
                        break;
                    case Kind::TriggerExited:
                        Dispatch(c, "TriggerExited", [&] { c->TriggerExited(*otherCollider); });
                        break;
                    case Kind::ContactBegan:
                        Dispatch(c, "ContactBegan", [&] { c->ContactBegan(col); });
                        break;
                    case Kind::ContactStayed:
                        Dispatch(c, "ContactStayed", [&] { c->ContactStayed(col); });
                        break;
                    case Kind::ContactEnded:
                        Dispatch(c, "ContactEnded", [&] { c->ContactEnded(col); });
                        break;
                }
            }
        }
    }
}

}  // namespace bm
