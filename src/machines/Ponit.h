#pragma once
#include "platform/core/Component.h"

namespace bm {

/// A point marker with a flag, cleared when the scene starts; nothing else reads it.
class Ponit : public Component {
public:
    static void Bind(TypeBuilder<Ponit>& t);

    bool Assigned = false;

    void Started() override { Assigned = false; }
};

}  // namespace bm
