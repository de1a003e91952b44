#include "platform/physics/PhysicsBackend.h"

#include <algorithm>

namespace bm {

PhysicsBackend::PhysicsBackend() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // Moving bounds are stretched ahead of the motion, so a body sliding along rebuilds its
    // place in the tree every few steps instead of every other one.
    broadphase.setVelocityPrediction(1);
}

PhysicsBackend::~PhysicsBackend() {
    // The slots own the Bullet objects and go first; the world must not be left holding them.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i) world.removeCollisionObject(objects[i]);
    for (BodySlot* b : bodies)
        for (btActionInterface* a : b->actions) world.removeAction(a);
}

ColliderSlot* PhysicsBackend::NewColliderSlot() {
    if (freeColliders.empty()) {
        colliderPool.push_back(std::make_unique<ColliderSlot>());
        return colliderPool.back().get();
    }
    ColliderSlot* s = freeColliders.back();
    freeColliders.pop_back();
    return s;
}

BodySlot* PhysicsBackend::NewBodySlot() {
    if (freeBodies.empty()) {
        bodyPool.push_back(std::make_unique<BodySlot>());
        return bodyPool.back().get();
    }
    BodySlot* s = freeBodies.back();
    freeBodies.pop_back();
    return s;
}

void PhysicsBackend::AttachAction(BodySlot* b, btActionInterface* action) {
    if (!b || !action || HasAction(action)) return;
    b->actions.push_back(action);
    world.addAction(action);
}

void PhysicsBackend::DetachAction(btActionInterface* action) {
    for (auto* b : bodies)
        if (std::erase(b->actions, action)) world.removeAction(action);
}

bool PhysicsBackend::HasAction(const btActionInterface* action) const {
    for (auto* b : bodies)
        if (std::find(b->actions.begin(), b->actions.end(), action) != b->actions.end()) return true;
    return false;
}

}  // namespace bm
