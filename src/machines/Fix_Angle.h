#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Keeps its object from rolling: every frame the local roll (z) angle is set to 0, pitch and
/// heading kept.
class Fix_Angle : public Component {
public:
    void Frame() override;
};

}  // namespace bm
