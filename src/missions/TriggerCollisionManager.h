#pragma once
#include "platform/core/Component.h"

namespace bm {

/// A harmless target for event-list entries that must call something.
class TriggerCollisionManager : public Component {
public:
    static void Bind(TypeBuilder<TriggerCollisionManager>& t);

    /// Writes "Nothing for you :D " to the log.
    void Nothing();
};

}  // namespace bm
