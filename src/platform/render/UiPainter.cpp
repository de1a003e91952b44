#include "platform/render/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderText.h"  // made from shaders/ by the build
#include "platform/render/Texture.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"

namespace bm {
namespace {

using Vertex = UiPainter::Vertex;

Vector2 Rotate(Vector2 p, Vector2 c, float cs, float sn) {
    Vector2 d = p - c;
    // Screen y points down, so this standard rotation turns clockwise as seen.
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// A plain vertex (not a shape): the shape fields keep their defaults.
Vertex Plain(Vector2 position, Vector2 uv, const Color& c, float coverage) {
    Vertex v;
    v.position = position;
    v.uv = uv;
    v.color = c;
    v.coverage = coverage;
    return v;
}

void PushQuad(std::vector<Vertex>& out, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, float cov) {
    // p0 top left, p1 bottom right.
    Vertex a = Plain({p0.x, p0.y}, {uv0.x, uv0.y}, c, cov);
    Vertex b = Plain({p1.x, p0.y}, {uv1.x, uv0.y}, c, cov);
    Vertex d = Plain({p1.x, p1.y}, {uv1.x, uv1.y}, c, cov);
    Vertex e = Plain({p0.x, p1.y}, {uv0.x, uv1.y}, c, cov);
    out.insert(out.end(), {a, b, d, a, d, e});
}

std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp == 0) return s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

void RotateFrom(std::vector<Vertex>& out, size_t first, Vector2 centre, float degrees) {
    if (degrees == 0) return;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    for (size_t i = first; i < out.size(); ++i) out[i].position = Rotate(out[i].position, centre, cs, sn);
}

}  // namespace

namespace {

// The drawing settings' uiShadows: drop shadows cost a second, larger blended shape under each
// element, which a slow software renderer may not afford over the 3D view.
bool g_shadows = true;
bool ShadowsOn() { return g_shadows; }

// Gives the vertices from `first` on the rounded rectangle `r` as their shape and, with a
// gradient, shades them lighter towards the top edge.
void Shape(std::vector<Vertex>& out, size_t first, const ScreenRect& r, float radius, float soft, float gradient) {
    const Vector2 c = r.Center(), half{r.width * 0.5f, r.height * 0.5f};
    for (size_t i = first; i < out.size(); ++i) {
        Vertex& v = out[i];
        v.local = v.position - c;
        v.half = half;
        v.radius = radius;
        v.soft = soft;
        if (gradient > 0) {
            const float k = 1 + gradient * (1 - 2 * (v.position.y - r.y) / r.height);
            v.color = {std::min(1.0f, v.color.r * k), std::min(1.0f, v.color.g * k), std::min(1.0f, v.color.b * k),
                       v.color.a};
        }
    }
}

}  // namespace

void UiPainter::ImageTriangles(const UIDrawItem& item, std::vector<Vertex>& out) {
    const Image* img = item.image;
    const ScreenRect& r = item.rect;
    const float fill = img ? img->Fill() : 1.0f;
    if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
    const bool plain = img && img->texture.empty();
    const float radius =
        plain ? std::min(img->cornerRadius * item.unitPixels, std::min(r.width, r.height) * 0.5f) : 0.0f;
    if (plain && img->shadow > 0 && ShadowsOn()) {
        // A soft dark copy a little below, reaching `shadow` past the edges, under the image.
        const float s = img->shadow * item.unitPixels;
        const size_t at = out.size();
        const Color dark{0, 0, 0, 0.32f * item.color.a};
        const ScreenRect sr{r.x, r.y + s * 0.35f, r.width, r.height};
        PushQuad(out, {sr.x - s, sr.y - s}, {sr.x + sr.width + s, sr.y + sr.height + s}, {0, 0}, {1, 1}, dark, 0);
        Shape(out, at, sr, radius, 2 * s, 0);
        RotateFrom(out, at, r.Center(), item.rotation);
    }
    const size_t first = out.size();
    // Texture v runs down the image: v = 0 at the top edge.
    if (!img || fill >= 1 || img->fillMethod == FillMethod::Horizontal) {
        PushQuad(out, {r.x, r.y}, {r.x + r.width * fill, r.y + r.height}, {0, 0}, {fill, 1}, item.color, 0);
    } else if (img->fillMethod == FillMethod::Vertical) {
        float top = r.y + r.height * (1 - fill);
        PushQuad(out, {r.x, top}, {r.x + r.width, r.y + r.height}, {0, 1 - fill}, {1, 1}, item.color, 0);
    } else {
        // A pie from 12 o'clock clockwise, cut by the rectangle's edges: the fan's outer points
        // run along the border, with the corners passed through exactly.
        const Vector2 c = r.Center();
        const float hw = r.width * 0.5f, hh = r.height * 0.5f;
        const float end = fill * 2 * std::numbers::pi_v<float>;
        std::set<float> angles;
        for (int i = 0; i <= 64; ++i) angles.insert(end * i / 64);
        const float ca = std::atan2(hw, hh);  // angle from straight up to the upper right corner
        for (float a :
             {ca, std::numbers::pi_v<float> - ca, std::numbers::pi_v<float> + ca, 2 * std::numbers::pi_v<float> - ca})
            if (a < end) angles.insert(a);
        auto border = [&](float a) {
            float dx = std::sin(a), dy = -std::cos(a);  // screen y down: up is -y
            float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                               std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
            return Vector2{c.x + dx * t, c.y + dy * t};
        };
        auto uvOf = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
        Vertex centre = Plain(c, {0.5f, 0.5f}, item.color, 0);
        float prev = -1;
        Vector2 prevP;
        for (float a : angles) {
            Vector2 p = border(a);
            if (prev >= 0) {
                out.push_back(centre);
                out.push_back(Plain(prevP, uvOf(prevP), item.color, 0));
                out.push_back(Plain(p, uvOf(p), item.color, 0));
            }
            prev = a;
            prevP = p;
        }
    }
    if (plain && (radius > 0 || img->gradient > 0))
        Shape(out, first, r, radius, radius > 0 ? 1.0f : 0.0f, img->gradient);
    RotateFrom(out, first, r.Center(), item.rotation);
}

struct UiPainter::Impl {
    GLuint program = 0, plainProgram = 0, shapeProgram = 0, vao = 0, vbo = 0;
    GLint screen = -1, tex = -1, plainScreen = -1, shapeScreen = -1;
    struct Gpu {
        GLuint id = 0;
        uint32_t version = 0;
    };
    std::map<const void*, Gpu> textures;                     // image textures and glyph atlases
    std::map<std::string, std::shared_ptr<Texture>> byName;  // image textures by asset name
    std::set<std::string> missing;                           // names already reported

    // The GL texture of an image's texture; 0 for none (drawn in plain colour).
    GLuint ImageTexture(const std::string& name) {
        if (name.empty()) return 0;
        // A name that had no file is not looked for on disk again, but a texture provided under
        // it later (a finished download) is picked up.
        std::shared_ptr<Texture> found;
        if (missing.count(name)) {
            found = Texture::Cached(name);
        } else {
            std::string err;
            found = Texture::Load(name, &err);
            if (!found) {
                missing.insert(name);
                Log::Warning("UI image: " + err);
            }
        }
        if (!found) return 0;
        byName[name] = found;  // holds what is on screen so it is not freed and loaded again
        const Texture* t = found.get();
        Gpu& g = textures[t];
        if (!g.id) glGenTextures(1, &g.id);
        if (g.version != t->version()) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            g.version = t->version();
        }
        return g.id;
    }

    GLuint AtlasTexture(const Font::Atlas& a) {
        Gpu& g = textures[&a];
        if (!g.id) {
            glGenTextures(1, &g.id);
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, a.coverage.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        return g.id;
    }

    // Glyph quads of a text item, and the atlas they come from.
    GLuint TextTriangles(const UIDrawItem& item, std::vector<Vertex>& out) {
        if (!item.text || item.fontPixels <= 0) return 0;
        const bool icon = !item.text->icon.empty();
        Font* font = Font::ForFace(icon                                 ? Font::Face::Icons
                                   : item.text->font == FontFace::Title ? Font::Face::Title
                                                                        : Font::Face::Sans);
        const std::string value = icon ? Utf8(Icons::Codepoint(item.text->icon)) : item.text->text;
        if (!font || value.empty()) return 0;
        const float px = item.fontPixels;
        const Font::Atlas& atlas = font->AtlasFor(px);
        if (atlas.width == 0) return 0;
        const float k = px / atlas.pixelHeight;
        const ScreenRect& r = item.rect;
        auto lines = font->Layout(value, px, r.width);
        const float lineH = atlas.lineAdvance * k;
        const float blockH = lineH * lines.size();
        const int a = static_cast<int>(item.text->align);
        const int col = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
        float top = row == 0 ? r.y : row == 1 ? r.y + (r.height - blockH) * 0.5f : r.y + r.height - blockH;
        const size_t first = out.size();
        for (size_t li = 0; li < lines.size(); ++li) {
            const auto& line = lines[li];
            float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width;
            // Whole pixels keep small glyphs sharp.
            x = std::round(x);
            float baseline = std::round(top + lineH * li + atlas.ascent * k);
            for (char32_t cp : line.codepoints) {
                const Font::Glyph* g = atlas.Find(cp);
                if (!g) continue;
                if (g->x1 > g->x0)
                    PushQuad(out, {x + g->x0 * k, baseline + g->y0 * k}, {x + g->x1 * k, baseline + g->y1 * k},
                             {g->u0, g->v0}, {g->u1, g->v1}, item.color, 1);
                x += g->advance * k;
            }
        }
        RotateFrom(out, first, r.Center(), item.rotation);
        return AtlasTexture(atlas);
    }
};

UiPainter::UiPainter() : impl_(std::make_unique<Impl>()) {}
UiPainter::~UiPainter() = default;

bool UiPainter::Attach(std::string* error) {
    Impl& m = *impl_;
    // Three programs over one vertex layout (shaders/Ui.vert). Textured quads and glyphs. Plain
    // colour quads (most panels and buttons), which need no texture: the software renderer's cost
    // is in the pixels, and a texture lookup and a blend are most of it. Rounded rectangles and
    // their shadows: the signed distance to the rounded outline decides the coverage, fading over
    // `soft` pixels across the edge (1 px for a crisp anti-aliased edge, the blur width for a
    // shadow).
    m.program = BuildProgram(shaders::kUiVertex, shaders::kUiFragment, error);
    if (!m.program) return false;
    m.screen = glGetUniformLocation(m.program, "uScreen");
    m.tex = glGetUniformLocation(m.program, "uTex");
    m.plainProgram = BuildProgram(shaders::kUiVertex, shaders::kUiPlainFragment, error);
    if (!m.plainProgram) return false;
    m.plainScreen = glGetUniformLocation(m.plainProgram, "uScreen");
    m.shapeProgram = BuildProgram(shaders::kUiVertex, shaders::kUiShapeFragment, error);
    if (!m.shapeProgram) return false;
    m.shapeScreen = glGetUniformLocation(m.shapeProgram, "uScreen");
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, coverage));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, local));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, half));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, radius));
    glBindVertexArray(0);
    return true;
}

void UiPainter::Detach() {
    Impl& m = *impl_;
    if (!m.program) return;
    for (auto& [k, g] : m.textures) glDeleteTextures(1, &g.id);
    m.textures.clear();
    m.byName.clear();
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
    glDeleteProgram(m.program);
    glDeleteProgram(m.plainProgram);
    glDeleteProgram(m.shapeProgram);
    m.program = m.plainProgram = m.shapeProgram = m.vao = m.vbo = 0;
}

int UiPainter::Draw(int width, int height, bool shadows) {
    Impl& m = *impl_;
    if (!m.program) return 0;
    const std::vector<UIDrawItem> items = UILayout::DrawList();
    if (items.empty()) return 0;
    g_shadows = shadows;

    // Build every vertex first, remembering where the texture changes.
    std::vector<Vertex> verts;
    // A run is drawn in one call: one texture (0: plain colour), blended or, for plain opaque
    // colour, written straight.
    // Shapes (rounded corners, shadows, gradients) use the shape shader, always blended.
    // Items cut by a mask carry its rectangle; a run holds one rectangle (or none).
    struct Run {
        GLuint texture;
        bool opaque;
        bool shaped;
        size_t first, count;
        const UIDrawItem* cut;  // the item whose clip rectangle applies, or nullptr
    };
    auto sameCut = [](const UIDrawItem* a, const UIDrawItem* b) {
        if (!a || !b) return a == b;
        return a->clip.x == b->clip.x && a->clip.y == b->clip.y && a->clip.width == b->clip.width &&
               a->clip.height == b->clip.height;
    };
    std::vector<Run> runs;
    auto note = [&](GLuint tex, bool opaque, size_t before, const UIDrawItem& item) {
        const UIDrawItem* cut = item.clipped ? &item : nullptr;
        for (size_t i = before; i < verts.size();) {
            // An image's shadow and its body may differ; split where the kind of vertex changes.
            const bool shaped = verts[i].soft > 0;
            size_t j = i;
            while (j < verts.size() && (verts[j].soft > 0) == shaped) ++j;
            const bool op = opaque && !shaped;
            if (!runs.empty() && runs.back().texture == tex && runs.back().opaque == op &&
                runs.back().shaped == shaped && sameCut(runs.back().cut, cut))
                runs.back().count += j - i;
            else
                runs.push_back({tex, op, shaped, i, j - i, cut});
            i = j;
        }
    };
    for (const UIDrawItem& item : items) {
        if (item.color.a <= 0) continue;
        size_t before = verts.size();
        if (item.image) {
            GLuint tex = m.ImageTexture(item.image->texture.name);
            ImageTriangles(item, verts);
            note(tex, tex == 0 && item.color.a >= 1.0f, before, item);
        } else if (item.text) {
            GLuint tex = m.TextTriangles(item, verts);
            note(tex, false, before, item);
        }
    }
    if (runs.empty()) return 0;

    glViewport(0, 0, width, height);
    // The shaders hand over premultiplied colour, so one blend function serves colour and alpha
    // alike (the same result as blending by source alpha, and cheaper in the software renderer).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The layout is in the screen's pixels; the framebuffer may be larger (high-density displays, captures).
    const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    glUseProgram(m.plainProgram);
    glUniform2f(m.plainScreen, sw, sh);
    glUseProgram(m.shapeProgram);
    glUniform2f(m.shapeScreen, sw, sh);
    glUseProgram(m.program);
    glUniform2f(m.screen, sw, sh);
    glUniform1i(m.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Fresh storage every frame: the previous frame may still be drawing from the old one, and
    // writing into that would wait for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    GLuint program = 0;
    int blend = -1;
    for (const Run& r : runs) {
        const GLuint want = r.texture ? m.program : r.shaped ? m.shapeProgram : m.plainProgram;
        if (want != program) glUseProgram(program = want);
        if (blend != !r.opaque) {
            blend = !r.opaque;
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (r.cut) {
            // Layout pixels to framebuffer pixels, whose rows count from the bottom.
            const float kx = width / sw, ky = height / sh;
            const ScreenRect& c = r.cut->clip;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(c.x * kx)),
                      static_cast<GLint>(std::floor(height - (c.y + c.height) * ky)),
                      static_cast<GLsizei>(std::ceil(c.width * kx)), static_cast<GLsizei>(std::ceil(c.height * ky)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (r.texture) glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    return static_cast<int>(runs.size());
}

}  // namespace bm
