/*
 * Turns a TrueType file into glyph atlases and uses their advances to measure and wrap text. Open
 * loads the bytes and checks them, and ForFace keeps one Font per typeface, trying the content
 * folder before the system path. AtlasFor rasterises a size step the first time a text needs it
 * and keeps it in atlases_ for later calls. Layout decodes UTF-8 and breaks lines with Measure,
 * which gets its glyphs from AtlasFor, so even measuring can build an atlas.
 */
#include "platform/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Icons.h"

namespace bm {

// `info` keeps a pointer into `file`, so the bytes must stay in place and unchanged for as long as
// the font is used.
struct Font::Data {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    std::vector<int> codepoints;  // what the atlases hold
};

namespace {

// Sizes glyphs are made at; a text uses the smallest step at least as tall as itself (up to the
// largest), so it is only ever scaled down, and the number of atlases stays small.
constexpr int kSteps[] = {10, 12, 14, 16, 18, 20, 24, 28, 32, 40, 48, 64, 80, 96};

std::vector<int> Codepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 384; ++c) cps.push_back(c);  // Latin-1 and Latin Extended-A
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191,
                  0x2192, 0x2193, 0x2605, 0xFFFD})
        cps.push_back(c);
    return cps;
}

}  // namespace

// Defined here because destroying data_ needs the complete Data type, which the header only
// declares.
Font::~Font() = default;

const Font::Glyph* Font::Atlas::Find(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(0xFFFD);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find('?');
    return it != glyphs.end() ? &it->second : nullptr;
}

std::unique_ptr<Font> Font::Open(const std::string& file, std::string* error, std::vector<int> codepoints) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "font file " + file + " not found";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Font> f(new Font());
    f->data_ = std::make_unique<Data>();
    f->data_->codepoints = codepoints.empty() ? Codepoints() : std::move(codepoints);
    f->data_->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* bytes = f->data_->file.data();
    // A file under 12 bytes is too short for a font header, so it is rejected before stb_truetype
    // reads it. Index 0 picks the first font of a collection.
    int offset = f->data_->file.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&f->data_->info, bytes, offset)) {
        if (error) *error = file + " is not a TrueType font";
        return nullptr;
    }
    return f;
}

Font* Font::Default() { return ForFace(Face::Sans); }

Font* Font::ForFace(Face face) {
    struct Choice {
        const char* file;
        const char* system;
        const char* package;
    };
    // Indexed by the value of Face, so the rows must keep the order Sans, Title, Icons.
    static const Choice kChoices[] = {
        {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
        {"Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "fonts-comfortaa"},
        {"forkawesome-webfont.ttf", "/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf",
         "fonts-fork-awesome"},
    };
    static std::unique_ptr<Font> fonts[std::size(kChoices)];
    static bool tried[std::size(kChoices)] = {};
    const size_t i = static_cast<size_t>(face);
    // A failed load is remembered too: later calls neither touch the disk nor log again, and a
    // missing title face goes straight to Default().
    if (tried[i]) return fonts[i] ? fonts[i].get() : face == Face::Title ? Default() : nullptr;
    tried[i] = true;
    const Choice& c = kChoices[i];
    std::vector<int> cps = face == Face::Icons ? Icons::AllCodepoints() : std::vector<int>{};
    std::string errors;
    for (std::string path : {SceneManager::Get().ContentRoot() + "/fonts/" + c.file, std::string(c.system)}) {
        std::string err;
        if ((fonts[i] = Open(path, &err, cps))) return fonts[i].get();
        errors += (errors.empty() ? "" : "; ") + err;
    }
    if (face == Face::Sans) {
        Log::Error("no font for UI texts (" + errors + "); install fonts-dejavu-core");
        return nullptr;
    }
    Log::Warning(std::string("no ") + (face == Face::Title ? "title" : "icon") + " font (" + errors + "); install " +
                 c.package);
    return face == Face::Title ? Default() : nullptr;
}

// A 15 px text gets the 16 px step, and its caller scales by 15/16. The 0.01 slack keeps a
// rounding error such as 16.005 from jumping to 18. Above 96 px the 96 step is enlarged.
const Font::Atlas& Font::AtlasFor(float pixelHeight) {
    int step = kSteps[std::size(kSteps) - 1];
    for (int s : kSteps)
        if (s >= pixelHeight - 0.01f) {
            step = s;
            break;
        }
    for (auto& a : atlases_)
        if (a->pixelHeight == step) return *a;

    auto atlas = std::make_unique<Atlas>();
    atlas->pixelHeight = step;
    const std::vector<int>& cps = data_->codepoints;
    // Runs parallel to cps: packed[i] describes cps[i], which the glyph loop below relies on.
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(step);
    range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();

    // Grow the atlas until every glyph fits.
    for (int w = 256, h = 256; w <= 4096; (w <= h ? w : h) *= 2) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
        stbtt_pack_context pc;
        // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the
        // texture is filtered.
        if (!stbtt_PackBegin(&pc, pixels.data(), w, h, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        // Returns 0 if some glyph found no room; the loop then doubles the smaller side: 256x256,
        // 512x256, 512x512, up to 4096x4096.
        int ok = stbtt_PackFontRanges(&pc, data_->file.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) {
            atlas->width = w;
            atlas->height = h;
            atlas->coverage = std::move(pixels);
            break;
        }
    }
    float scale = stbtt_ScaleForPixelHeight(&data_->info, static_cast<float>(step));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&data_->info, &ascent, &descent, &gap);
    atlas->ascent = ascent * scale;
    // Descent is negative below the baseline, so subtracting it adds its depth. With ascent 900,
    // descent -300, gap 0 and step 24, the scale is 0.02, the ascent 18 px and the line advance 24
    // px.
    atlas->lineAdvance = (ascent - descent + gap) * scale;
    if (atlas->width > 0) {
        for (size_t i = 0; i < cps.size(); ++i) {
            // The space is kept even when the font has no glyph for it.
            const stbtt_packedchar& p = packed[i];
            // Codepoints the font lacks are packed as empty boxes; leave them out so '?' stands in.
            if (cps[i] != ' ' && stbtt_FindGlyphIndex(&data_->info, cps[i]) == 0) continue;
            Glyph g;
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            g.u0 = p.x0 / static_cast<float>(atlas->width);
            g.v0 = p.y0 / static_cast<float>(atlas->height);
            g.u1 = p.x1 / static_cast<float>(atlas->width);
            g.v1 = p.y1 / static_cast<float>(atlas->height);
            g.advance = p.xadvance;
            atlas->glyphs[static_cast<uint32_t>(cps[i])] = g;
        }
    } else {
        Log::Error("font atlas for " + std::to_string(step) + " px does not fit 4096x4096");
    }
    // An atlas that did not fit is stored as well, empty, so its step is not retried and its texts
    // measure zero. The unique_ptr keeps returned references valid when the vector grows.
    atlases_.push_back(std::move(atlas));
    return *atlases_.back();
}

float Font::Measure(std::u32string_view text, float pixelHeight) {
    const Atlas& a = AtlasFor(pixelHeight);
    const float k = pixelHeight / a.pixelHeight;
    float w = 0;
    for (char32_t c : text)
        if (const Glyph* g = a.Find(c)) w += g->advance * k;
    return w;
}

std::vector<Font::Line> Font::Layout(std::string_view utf8, float pixelHeight, float maxWidth) {
    std::vector<Line> lines;
    const std::u32string all = DecodeUtf8(utf8);
    const float space = Measure(U" ", pixelHeight);
    size_t start = 0;
    // The <= lets an empty text give one empty line, and a trailing newline a last empty one.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view para(all.data() + start, end - start);
        Line line;
        bool any = false;
        size_t i = 0;
        while (i <= para.size()) {
            size_t j = para.find(U' ', i);
            if (j == std::u32string_view::npos) j = para.size();
            std::u32string_view word = para.substr(i, j - i);
            float ww = Measure(word, pixelHeight);
            // The first word is placed whatever its width. With maxWidth 100, a 60 px line, a 5 px
            // space and a 35 px word stay together; a 36 px word wraps, and the space at the break
            // is dropped.
            if (any && maxWidth > 0 && line.width + space + ww > maxWidth + 0.5f) {
                lines.push_back(std::move(line));
                line = Line();
                any = false;
            }
            if (any) {
                line.codepoints.push_back(U' ');
                line.width += space;
            }
            // Consecutive spaces yield empty words, so each extra space is still kept within a
            // line.
            line.codepoints.insert(line.codepoints.end(), word.begin(), word.end());
            line.width += ww;
            any = true;
            i = j + 1;
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::u32string Font::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits. For C3 A9, C3 leaves 3, and adding the low six bits of
        // A9 gives U+00E9.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace bm
