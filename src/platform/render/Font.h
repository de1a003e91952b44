#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bm {

/// A typeface rasterised by stb_truetype into glyph atlases, one per size step; texts of other
/// sizes scale the nearest step. The UI's texts use DejaVu Sans.
class Font {
public:
    /// Where a glyph lies in its atlas and how it sits on the line, in atlas pixels.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad relative to the pen on the baseline (y down)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture coordinates in the atlas
        float advance = 0;                     ///< pen movement to the next glyph
    };
    /// One size step: an 8-bit coverage image and the glyphs in it.
    struct Atlas {
        int pixelHeight = 0;  ///< line height (ascent to descent) the glyphs were made for
        int width = 0, height = 0;
        std::vector<uint8_t> coverage;  ///< width * height bytes, top row first
        std::unordered_map<uint32_t, Glyph> glyphs;
        float ascent = 0;       ///< baseline below the line's top, atlas pixels
        float lineAdvance = 0;  ///< distance between baselines, atlas pixels
        /// The glyph of a codepoint, else U+FFFD or '?' standing in; nullptr when neither exists.
        const Glyph* Find(uint32_t codepoint) const;
    };
    /// One laid-out line of a text.
    struct Line {
        std::vector<uint32_t> codepoints;
        float width = 0;  ///< in pixels of the requested size
    };

    /// The UI's typefaces: DejaVu Sans for reading, Comfortaa Bold for titles, Fork Awesome for icons.
    enum class Face { Sans, Title, Icons };

    /// DejaVu Sans (content/fonts/DejaVuSans.ttf, else the system's copy); nullptr with a log line
    /// when neither can be read.
    static Font* Default();
    /// A face, looked for in content/fonts and then in the system's fonts (read once). A missing
    /// title face falls back to DejaVu Sans; a missing icon font gives nullptr. Each logs once.
    static Font* ForFace(Face face);
    /// Reads a TrueType file; nullptr with `error` set when it is missing or not a font. Its
    /// atlases hold `codepoints` (empty: Latin text and common punctuation).
    static std::unique_ptr<Font> Open(const std::string& file, std::string* error = nullptr,
                                      std::vector<int> codepoints = {});
    /// Frees the font file and its atlases.
    ~Font();

    /// The atlas used for texts of `pixelHeight` (the nearest size step).
    const Atlas& AtlasFor(float pixelHeight);
    /// Width in pixels of a run of text at `pixelHeight`.
    float Measure(std::u32string_view text, float pixelHeight);
    /// Splits a UTF-8 text into lines at "\n" and, when `maxWidth` > 0, between words so that
    /// each line fits `maxWidth` pixels (a word longer than that gets a line of its own).
    std::vector<Line> Layout(std::string_view utf8, float pixelHeight, float maxWidth);

    /// Decodes UTF-8; broken sequences become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view s);

private:
    Font() = default;
    struct Data;
    std::unique_ptr<Data> data_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
};

}  // namespace bm
