#pragma once
#include "platform/core/Component.h"

namespace bm {

class Collider;

/// The road painter's contact: a road piece ("ARoad") it touches is reported to level 9's counter
/// at once, then flattens away and is removed.
class RoadPainter : public Component {
public:
    static void Bind(TypeBuilder<RoadPainter>& t);

    void TriggerEntered(Collider& other) override;
};

}  // namespace bm
