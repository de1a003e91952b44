#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace bm {

class Collider;

/// The spreader's contact: a road patch ("ARoad") it touches has its asphalt heap (the patch's
/// first child) flattened away, takes the finished asphalt look and is reported to level 8's
/// counter.
class AsphaltSpreader : public Component {
public:
    static void Bind(TypeBuilder<AsphaltSpreader>& t);

    MaterialPtr asphaltMaterial;  ///< the look of a finished patch

    void TriggerEntered(Collider& other) override;
};

}  // namespace bm
