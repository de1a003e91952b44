#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// Root of a UI layer. A canvas on an object with no canvas above it spans the whole screen;
/// a canvas under another canvas is laid out by its own UIRect but drawn as a layer of its own.
/// Layers are drawn by `drawOrder` (higher on top), equal orders in tree order.
/// Disabling the canvas hides (and stops hits on) everything under it.
class Canvas : public Component {
public:
    static void Bind(TypeBuilder<Canvas>& t);

    int drawOrder = 0;  ///< drawing order of this layer; higher is drawn later, on top

    /// Canvases that are enabled and active, in the order they were enabled.
    static const std::vector<Canvas*>& Live();

    ~Canvas() override;
    void Enabled() override;
    void Disabled() override;
};

}  // namespace bm
