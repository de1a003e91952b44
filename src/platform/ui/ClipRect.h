#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Cuts what its object's children draw to the object's own rectangle: parts outside are not
/// drawn and cannot be pressed. Masks nest (a child is cut to every mask above it), and nested
/// canvas layers below the mask are cut too. The object's own graphics are not cut.
class ClipRect : public Component {
public:
    static void Bind(TypeBuilder<ClipRect>& t);
};

}  // namespace bm
