#pragma once
#include "platform/core/AssetRef.h"
#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"

namespace bm {

/// How an image shows less than all of itself as its fill amount drops.
enum class FillMethod {
    Horizontal,  ///< filled from the left edge towards the right
    Vertical,    ///< filled from the bottom edge upwards
    Radial,      ///< a pie filled clockwise from the top (12 o'clock)
};
BM_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial");

/// A coloured (optionally textured) rectangle of the UI. Progress bars are images whose fill
/// amount runs from 0 to 1. A plain-colour image can have rounded corners, a soft drop shadow
/// below it and a vertical gradient (lighter at the top), which make panels and buttons.
class Image : public Graphic {
public:
    static void Bind(TypeBuilder<Image>& t);

    float fill = 1;                                  ///< shown part, 0..1 (clamped when read through Fill)
    FillMethod fillMethod = FillMethod::Horizontal;  ///< how a fill amount below 1 cuts the image
    AssetRef texture;                                ///< texture asset name; empty: plain colour
    float cornerRadius = 0;  ///< radius of the rounded corners in canvas units (plain colour only)
    float shadow = 0;        ///< spread of a soft drop shadow in canvas units; 0: none
    float gradient = 0;      ///< top edge this much lighter and bottom edge this much darker, 0..1

    /// Fill amount clamped to [0, 1].
    float Fill() const;
    /// Sets the fill amount, clamped to [0, 1].
    void SetFill(float amount);
    /// Sets the alpha of the colour, keeping r, g, b.
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace bm
