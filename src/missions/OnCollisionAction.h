#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace bm {

/// A solid body that fires configured event lists when a contact begins, lasts or ends,
/// optionally only for objects with one of the accepted tags.
class OnCollisionAction : public Component {
public:
    static void Bind(TypeBuilder<OnCollisionAction>& t);

    bool useTag = false;                 ///< react only to objects carrying one of otherTags
    std::vector<std::string> otherTags;  ///< accepted tags, tried in order
    EventList On_Collision;              ///< fired when a contact begins
    EventList On_Collision_Stay;         ///< fired while a contact lasts
    EventList On_Collision_Exit;         ///< fired when a contact ends

    void Created() override;
    void ContactBegan(const Collision& contact) override;
    void ContactStayed(const Collision& contact) override;
    void ContactEnded(const Collision& contact) override;

private:
    bool Accepted(const GameObject* go) const;

    bool onceEnter = true;  ///< one-shot flag of the begin event; in tag mode of all three
    bool onceExit = true;   ///< one-shot flag of the untagged end event
};

}  // namespace bm
