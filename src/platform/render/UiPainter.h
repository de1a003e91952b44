#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace bm {

struct UIDrawItem;

/// Draws the UI over the 3D view: every shown image and text in the UI layout's drawing order.
/// Images are coloured (optionally textured) quads with alpha, cut to their fill amount
/// (horizontal, vertical or radial clockwise from the top); plain ones may be rounded rectangles
/// (a signed-distance test per pixel, smooth at the edge) with a blurred drop shadow and a
/// vertical gradient. Texts are glyphs of their face wrapped at their rectangle's width, icons
/// glyphs of the icon font. Consecutive items that use the same texture and shader share one
/// draw call.
class UiPainter {
public:
    /// A vertex of the UI in screen pixels (origin top left, y down).
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
        float coverage = 0;  ///< 1: the texture is a glyph atlas whose red channel is the alpha
        Vector2 local;       ///< shapes: position from the shape's centre, pixels, before rotation
        Vector2 half;        ///< shapes: half width and height of the rounded rectangle, pixels
        float radius = 0;    ///< shapes: corner radius, pixels
        float soft = 0;      ///< shapes: width of the edge's fade, pixels; 0: not a shape (hard-edged quad)
    };

    UiPainter();
    ~UiPainter();
    /// Creates the GL resources (current context needed).
    bool Attach(std::string* error);
    void Detach();
    /// Draws the current UI into the bound framebuffer of `width` x `height` pixels, with drop
    /// shadows under rounded panels and buttons when `shadows`; returns the number of draw calls.
    int Draw(int width, int height, bool shadows);

    /// Triangles of an image item (exposed for tests of the fill shapes): two per quad, a fan for
    /// radial fills, nothing when the fill amount is 0; a plain image's drop shadow comes first.
    /// Rounded corners are cut per pixel by the shader from each vertex's shape fields.
    static void ImageTriangles(const UIDrawItem& item, std::vector<Vertex>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bm
