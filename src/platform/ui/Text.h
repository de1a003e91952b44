#pragma once
#include <string>

#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"

namespace bm {

/// Where a text sits inside its rectangle.
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
BM_ENUM_NAMES(TextAlign, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

/// Typeface of a text: DejaVu Sans for reading, a rounded display face for titles and big buttons.
enum class FontFace { Sans, Title };
BM_ENUM_NAMES(FontFace, "Sans", "Title");

/// A UTF-8 text of the UI, drawn inside its rectangle (wrapped at its width) in its face; with
/// `icon` set it shows that icon of the icon font instead of `text`.
/// Not a raycast target unless set: a label never hides the button under it.
class Text : public Graphic {
public:
    static void Bind(TypeBuilder<Text>& t);
    Text();

    std::string text;                           ///< UTF-8; "\n" starts a new line
    int fontSize = 24;                          ///< line height in canvas units
    TextAlign align = TextAlign::MiddleCenter;  ///< placement inside the rectangle
    FontFace font = FontFace::Sans;             ///< typeface of `text`
    std::string icon;                           ///< icon name ("pause", "lock", ...; see Icons); empty: the text
};

}  // namespace bm
