#pragma once
#include <string>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace bm {

/// Where a text sits inside its rectangle.
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
BM_ENUM_NAMES(TextAlign, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

/// A UTF-8 text of the UI, drawn in DejaVu Sans inside its rectangle (wrapped at its width).
/// Not a raycast target unless set: a label never hides the button under it.
class Text : public Graphic {
public:
    static void Bind(TypeBuilder<Text>& t);
    Text();

    std::string text;                         ///< UTF-8; "\n" starts a new line
    int fontSize = 24;                        ///< line height in canvas units
    TextAlign align = TextAlign::MiddleCenter;  ///< placement inside the rectangle
};

}  // namespace bm
