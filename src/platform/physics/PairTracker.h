#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/PairComparison.h"

class btCollisionDispatcher;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace bm {

/// The points where one solid pair touches in a step.
struct ContactData {
    std::vector<ContactPoint> points;  // normals from b towards a
};

/// Tracks which collider pairs overlap or touch (physics backend). It keeps pairs that can never
/// notify or collide out of Bullet's broadphase and trigger pairs out of its contact generation;
/// after each step it decides every trigger pair exactly, reads the touching solid pairs from
/// Bullet's manifolds and compares both with the last step's.
class PairTracker {
public:
    PairTracker(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher);
    ~PairTracker();

    /// After a step: this step's pairs replace the last step's, and `events` gets what changed,
    /// the trigger pairs' first, each kind in pair order.
    void Track(std::vector<PairEvent>& events);
    /// The contact points of this step's touching pairs, at the pairs' positions.
    const std::vector<ContactData>& Contacts() const { return contactData_; }
    /// Number of trigger pairs and touching contact pairs after the last step.
    size_t TriggerPairCount() const { return triggerPairs_.size(); }
    size_t ContactPairCount() const { return contactPairs_.size(); }

private:
    void CollectTriggers(std::vector<ColliderPair>& out);
    void CollectContacts(std::vector<ColliderPair>& out, std::vector<ContactData>& data);

    btDiscreteDynamicsWorld& world_;
    btCollisionDispatcher& dispatcher_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<ColliderPair> triggerPairs_, contactPairs_;  // state after the last step, sorted by key
    std::vector<ContactData> contactData_;
    std::vector<ColliderPair> scratch_;
    std::vector<ContactData> scratchData_;
};

}  // namespace bm
