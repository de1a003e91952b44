#include "platform/physics/Collider.h"

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bm {

void Collider::Bind(TypeBuilder<Collider>& t) {
    t.Property<bool>(
        "enabled", [](const Collider& c) { return c.enabled(); }, [](Collider& c, bool v) { c.SetEnabled(v); });
    FIELD(t, isTrigger);
    FIELD(t, center);
}

// Only a registered component has anything to undo; asking the world otherwise would make it
// again after shut-down.
Collider::~Collider() {
    if (slot_) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::Enabled() { PhysicsWorld::Get().AddCollider(this); }

void Collider::Disabled() {
    if (slot_) PhysicsWorld::Get().RemoveCollider(this);
}

RigidBody* Collider::body() const {
    for (const GameObject* g = gameObject(); g; g = g->parent())
        if (auto* rb = g->Find<RigidBody>()) return rb;
    return nullptr;
}

}  // namespace bm
