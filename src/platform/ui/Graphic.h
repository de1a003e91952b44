#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bm {

/// Something a UI element shows: the shared part of `Image` and `Text`. Its colour's alpha is
/// multiplied by every `GroupAlpha` above it. An element is hit by the pointer when it is a
/// raycast target, shown (object active, component and canvas enabled) and its resulting alpha
/// is above 0: a faded-out overlay lets presses through to what lies below it.
class Graphic : public Component {
public:
    static void Bind(TypeBuilder<Graphic>& t);

    Color color = Color::White();  ///< tint with alpha, 0..1 per channel
    bool raycastTarget = true;     ///< takes pointer presses (and hides what lies below from them)

protected:
    Graphic() = default;
};

}  // namespace bm
