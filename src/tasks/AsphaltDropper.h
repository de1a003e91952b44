#pragma once
#include "platform/core/Component.h"

namespace bm {

class Collider;

/// The dropper's contact: a road piece ("ARoad") it touches is reported to level 7's counter at
/// once, and its asphalt heap (the piece's first child) settles down to a tenth of its height.
class AsphaltDropper : public Component {
public:
    static void Bind(TypeBuilder<AsphaltDropper>& t);

    void TriggerEntered(Collider& other) override;
};

}  // namespace bm
