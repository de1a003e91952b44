#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace bm {

/// A trigger volume that fires configured event lists when objects enter, stay in or leave it,
/// optionally only for objects with one of the accepted tags; it can also park a vehicle on a spot.
class OnTriggerAction : public Component {
public:
    static void Bind(TypeBuilder<OnTriggerAction>& t);

    bool useTag = false;                       ///< react only to objects carrying one of otherTags
    bool deActiveFirstChild = false;           ///< tag mode: deactivate the entering object's first child
    bool destroyOther = false;                 ///< tag mode: destroy the entering object
    std::vector<std::string> otherTags;        ///< accepted tags, tried in order
    Ref<GameObject> otherTransformForParking;  ///< the vehicle Parking moves (needs a rigid body)
    EventList On_Trigger;                      ///< fired on entering
    EventList On_Trigger_Stay;                 ///< fired while staying
    EventList On_Trigger_Exit;                 ///< fired on leaving

    void Created() override;
    void TriggerEntered(Collider& other) override;
    void TriggerStayed(Collider& other) override;
    void TriggerExited(Collider& other) override;

    /// Freezes the vehicle, puts it on `parkTransform` and releases it 2 s of game time later.
    void Parking(GameObject* parkTransform);

private:
    /// The first accepted tag the object carries, or nullptr.
    const std::string* AcceptedTag(const GameObject* go) const;

    bool onceEnter = true;  ///< one-shot flag of the untagged enter and the tagged stay event
    bool onceExit = true;   ///< one-shot flag of the untagged exit event
};

}  // namespace bm
