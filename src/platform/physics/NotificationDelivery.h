#pragma once
#include <vector>

#include "platform/physics/PairComparison.h"
#include "platform/physics/PairTracker.h"

namespace bm {

class Component;

/// Delivers a step's trigger and contact notifications to components (physics backend).
class NotificationDelivery {
public:
    /// Delivers `events` in order, each to side a and then side b: to the components of the
    /// collider's object, and of the body's object when the collider sits on a child. `contacts`
    /// are this step's contact points by pair position. Once either side has left or is being
    /// destroyed (a handler may do that) the pair's remaining notifications are skipped.
    void Deliver(const std::vector<PairEvent>& events, const std::vector<ContactData>& contacts);

private:
    std::vector<Component*> receivers_;  // reused while delivering
};

}  // namespace bm
