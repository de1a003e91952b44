#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace bm {

class Image;
class Text;
class Transform;

/// The pavilion floor's work bar as the player reads it: the share of the floor's tiles painted
/// so far, from 0.0% before the first stroke to 100.0% with the last tile. The tiles are the
/// children of `tiles` tagged "Floor" when the scene starts; a tile counts as painted once the
/// brush has untagged it. Shown in `text` ("F1" and "%") and as the fill of `fill`.
class PaintProgress : public Component {
public:
    static void Bind(TypeBuilder<PaintProgress>& t);

    Ref<Transform> tiles;  ///< parent of the floor's tiles
    Ref<Text> text;        ///< the percentage
    Ref<Image> fill;       ///< the bar, filled by the share

    void Started() override;
    void Frame() override;

private:
    void Show();

    std::vector<Ref<GameObject>> floor;  ///< the tiles, taken when the scene starts
    std::vector<bool> done;              ///< which of them are painted
    int total = 0;                       ///< tiles to paint
    int painted = 0;                     ///< tiles painted so far
};

}  // namespace bm
