#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerHandler.h"

namespace bm {

class Image;
class Text;
class Transform;

/// The brush of the painting level. Every physics step a ray from its tip (its first child) along
/// world +z paints the first tile it meets that is still tagged "Floor": the tile is retagged, its
/// collider switched off and its colour tweened to the paint colour, and the progress bar moves one
/// step. The bar starts one step up, so the level completes once (painted + 1) / tiles reaches 99 %.
/// A drag control on the same object moves the brush; letting go sends it back to its rest place.
class PaintingBrush : public Component, public PointerHandler {
public:
    static void Bind(TypeBuilder<PaintingBrush>& t);

    Ref<Text> workPercentValue;     ///< the progress as a percentage
    Ref<Image> workPercentFillImg;  ///< the progress bar
    Ref<Transform> parentObject;    ///< parent of the tiles; its child count is the number of tiles
    Ref<GameObject> camTrackPad;    ///< the camera pad, hidden in this level
    Ref<GameObject> pointerHand;    ///< the pointing hand, hidden once progress passes 2 %

    void Started() override;
    void FixedStep() override;
    void PointerPressed(const PointerEventData& e) override;
    void PointerReleased(const PointerEventData& e) override;

    /// Paints tile `t` and advances the bar.
    void ChangeMaterial(Transform* t);
    /// Advances the bar by one step.
    void FillBar();

private:
    float total = 0;
    float remaining = 0;
    float p = 0;
    Ref<Transform> childr;
    Vector3 originalPos;
    Ref<Transform> temp;
};

}  // namespace bm
