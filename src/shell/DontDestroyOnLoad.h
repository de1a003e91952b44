#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Keeps the first object that carries it alive across scene changes. The flag is shared by the
/// whole class, so any later object with this component (a copy brought by reopening a scene, or
/// another object altogether) destroys itself.
class DontDestroyOnLoad : public Component {
public:
    static void Bind(TypeBuilder<DontDestroyOnLoad>& t);

    /// Set once the first object with this component was kept; never reset while the program runs.
    static inline bool created = false;

    void Created() override;
};

}  // namespace bm
