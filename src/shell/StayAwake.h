#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Keeps the first object that carries it alive across scene changes and keeps the device screen
/// from dimming or sleeping. Later objects with this component destroy themselves.
class StayAwake : public Component {
public:
    static void Bind(TypeBuilder<StayAwake>& t);

    /// Set once the first object with this component was kept; shared by every such object and
    /// never reset while the program runs.
    static inline bool created = false;

    void Created() override;
};

}  // namespace bm
