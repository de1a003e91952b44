#pragma once
// The Bullet side of the physics world: for the physics layer's own .cpp files.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/BodyBuilder.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/NotificationDelivery.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/PoseSync.h"
#include "platform/physics/WorldQueries.h"

namespace bm {

/// What one physics world holds on the Bullet side: Bullet's world, the slots of the registered
/// colliders and bodies, and the pieces that work on them, one concept each (building, syncing,
/// pair tracking, delivery, queries). PhysicsWorld owns it and runs them in order; the
/// physics layer's own files (RigidBody, WheelRig) reach it through PhysicsWorld::Backend.
struct PhysicsBackend {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape emptyShape{0.05f};  // the shape of a body without solid colliders

    std::vector<std::unique_ptr<ColliderSlot>> colliderPool;
    std::vector<ColliderSlot*> freeColliders;
    std::vector<ColliderSlot*> colliders;  // registered
    std::vector<std::unique_ptr<BodySlot>> bodyPool;
    std::vector<BodySlot*> freeBodies;
    std::vector<BodySlot*> bodies;  // registered
    uint32_t nextSerial = 1;

    BodyBuilder builder{world, emptyShape};
    PoseSync sync{*this};
    PairTracker pairs{world, dispatcher};
    NotificationDelivery delivery;
    WorldQueries queries{world};
    std::vector<PairEvent> events;  // a step's notifications, kept for the next step's use

    PhysicsBackend();
    /// Takes every object and action out of Bullet's world before the slots that own them go.
    ~PhysicsBackend();

    /// A free slot (a new one when none is free).
    ColliderSlot* NewColliderSlot();
    BodySlot* NewBodySlot();
    /// Takes a slot out of a registered list by its live index (order is not kept).
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* s) {
        size_t i = s->liveIndex;
        if (i >= list.size() || list[i] != s) return;
        list[i] = list.back();
        list[i]->liveIndex = i;
        list.pop_back();
    }

    /// Adds a Bullet action that lives as long as the body; removed with the body.
    void AttachAction(BodySlot* b, btActionInterface* action);
    /// Removes an attached action (nothing when it is no longer attached).
    void DetachAction(btActionInterface* action);
    /// True while the action is attached.
    bool HasAction(const btActionInterface* action) const;
};

}  // namespace bm
