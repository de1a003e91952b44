/*
 * Works out from the object tree where UI elements sit on the screen, and in what order their
 * graphics are drawn and hit. Placement is carried in a Frame in canvas units: FrameOf recurses up
 * to the root canvas, ChildFrame then applies one level at a time on the way back, and ToScreen
 * turns the result into pixels. DrawList sorts the running canvases into layers and has Collect
 * walk each one with the same ChildFrame, handing clip rectangles down. HitTest reads that list
 * backwards, so hits follow the drawing order.
 */
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace bm {
namespace {

constexpr float kPi = 3.14159265358979f;

// An element's placement in canvas units: centre from the screen centre (y up), size with every
// scale applied, the accumulated scale for its children, rotation (degrees counter-clockwise) and alpha.
struct Frame {
    Vector2 centre;
    Vector2 size;
    Vector2 scale{1, 1};
    float rotation = 0;
    float alpha = 1;
};

Frame ScreenFrame() {
    Frame f;
    f.size = Screen::CanvasSize();
    return f;
}

Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float OwnAlpha(const GameObject* go) {
    float a = 1;
    // Several groups on one object multiply, so 0.5 and 0.5 give 0.25. Each is clamped first, so
    // no group can raise the alpha.
    for (auto* g : go->FindAll<GroupAlpha>()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

// Frame of `go` inside its parent's frame.
Frame ChildFrame(const GameObject* go, const Frame& p) {
    const Transform* t = go->transform();
    Vector3 lp = t->localPosition();
    Vector3 ls = t->localScale();
    Frame f;
    f.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
    f.rotation = p.rotation + WrapAngle180(t->localEuler().z);
    f.alpha = p.alpha * OwnAlpha(go);
    // The position takes the parent's scale alone; the element's own scale resizes it without
    // changing this distance.
    Vector2 offset{lp.x * p.scale.x, lp.y * p.scale.y};
    Vector2 base{0, 0};  // centre of the rectangle laid out in, from the parent's centre
    if (const UIRect* r = go->Find<UIRect>()) {
        Vector2 ps = p.size;
        if (r->safeArea) {
            const Screen::Insets in = Screen::SafeInsets();
            // The insets are in canvas units and need the parent's scale. A parent smaller than
            // its margins ends at size 0, not below.
            ps = {std::max(0.0f, ps.x - (in.left + in.right) * p.scale.x),
                  std::max(0.0f, ps.y - (in.top + in.bottom) * p.scale.y)};
            // Unequal margins move the centre: 66 at the bottom and 16 at the top raise it by 25
            // at scale 1.
            base = {(in.left - in.right) * 0.5f * p.scale.x, (in.bottom - in.top) * 0.5f * p.scale.y};
        }
        // Stretched in a parent 1280 wide at scale 1, with local scale 0.5 and size.x -40, the
        // width is 640 - 20 = 620.
        if (r->stretch)
            f.size = {ps.x * ls.x + r->size.x * f.scale.x, ps.y * ls.y + r->size.y * f.scale.y};
        else
            f.size = {r->size.x * f.scale.x, r->size.y * f.scale.y};
        // With anchor.x and pivot.x 0, a width of 200 in a parent of 1280 gives -640 + 100 = -540
        // for the centre, which puts the left edge on the parent's left edge at -640.
        offset = offset + base +
                 Vector2{(r->anchor.x - 0.5f) * ps.x + (0.5f - r->pivot.x) * f.size.x,
                         (r->anchor.y - 0.5f) * ps.y + (0.5f - r->pivot.y) * f.size.y};
    } else {
        // Without a UIRect the object covers its parent's area times its own scale, so a plain
        // grouping object passes that area on to its children.
        f.size = {p.size.x * ls.x, p.size.y * ls.y};
    }
    // A held button shrinks a little, with all it holds, about its centre.
    if (const Button* b = go->Find<Button>()) {
        // Applied after the offset was computed from the full size, so the centre stays put
        // whatever the pivot. The scale shrinks as well because the children are laid out from it.
        const float k = b->ShownScale();
        f.size = {f.size.x * k, f.size.y * k};
        f.scale = {f.scale.x * k, f.scale.y * k};
    }
    // The offset runs along the parent's axes and so turns with the parent's rotation. The
    // element's own rotation leaves its centre alone and only moves its children.
    f.centre = p.centre + Rotate(offset, p.rotation);
    return f;
}

bool IsRootCanvas(const GameObject* go) {
    if (!go->Find<Canvas>()) return false;
    for (const GameObject* a = go->parent(); a; a = a->parent())
        if (a->Find<Canvas>()) return false;
    return true;
}

// Frame of any object under a canvas; false when there is no canvas at or above it.
bool FrameOf(const GameObject* go, Frame& out) {
    // A root canvas fills the screen whatever its own transform or UIRect says. A nested canvas is
    // placed like any other child.
    if (IsRootCanvas(go)) {
        out = ScreenFrame();
        out.alpha = OwnAlpha(go);
        return true;
    }
    const GameObject* parent = go->parent();
    if (!parent) return false;
    Frame p;
    if (!FrameOf(parent, p)) return false;
    out = ChildFrame(go, p);
    return true;
}

ScreenRect ToScreen(const Frame& f) {
    float k = Screen::CanvasScale();
    Vector2 c = UILayout::CanvasToScreen(f.centre);
    // A negative scale makes the size negative; Contains and Overlaps need a width and height that
    // are not.
    float w = std::abs(f.size.x) * k, h = std::abs(f.size.y) * k;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

// Layer order: the scene's place among loaded scenes, then sibling indices from the root.
std::vector<int> TreeKey(const GameObject* go) {
    std::vector<int> key;
    for (const GameObject* g = go; g; g = g->parent()) {
        const GameObject* par = g->parent();
        int index = 0;
        if (par) {
            auto& ch = par->children();
            for (size_t i = 0; i < ch.size(); ++i)
                if (ch[i].get() == g) index = static_cast<int>(i);
        } else if (Scene* s = g->scene()) {
            auto& roots = s->roots();
            for (size_t i = 0; i < roots.size(); ++i)
                if (roots[i].get() == g) index = static_cast<int>(i);
        }
        key.push_back(index);
    }
    auto scenes = World::Get().Scenes();
    const GameObject* root = go;
    while (root->parent()) root = root->parent();
    auto it = std::find(scenes.begin(), scenes.end(), root->scene());
    // A scene that is not in the list gets the index after the last one and sorts behind the
    // others. After the reversal, the third child of the second root in the first scene has the
    // key {0, 1, 2}.
    key.push_back(static_cast<int>(it - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

struct Layer {
    Canvas* canvas;
    int order;
    std::vector<int> key;
};

// Drawing order of a layer: its own plus those of the canvases it sits in, so a nested canvas
// stays above or below its parent layer as the parent moves.
bool LayerOrder(const Canvas* c, int& order) {
    order = 0;
    for (const GameObject* g = c->gameObject(); g; g = g->parent())
        if (const Canvas* a = g->Find<Canvas>()) {
            // One canvas above that is not running takes the nested layer out too.
            if (!a->IsRunning()) return false;
            order += a->drawOrder;
        }
    return true;
}

std::vector<Layer> SortedLayers() {
    std::vector<Layer> layers;
    for (Canvas* c : Canvas::Live()) {
        if (!c->IsRunning() || c->DestroyRequested()) continue;
        int order = 0;
        if (!LayerOrder(c, order)) continue;
        layers.push_back({c, order, TreeKey(c->gameObject())});
    }
    // Keys compare element by element. A canvas's key is the beginning of the key of a canvas
    // nested in it, so at equal order the outer one is drawn first and the nested one lands on
    // top.
    std::sort(layers.begin(), layers.end(),
              [](const Layer& a, const Layer& b) { return a.order != b.order ? a.order < b.order : a.key < b.key; });
    return layers;
}

bool Masks(const GameObject* go) {
    const ClipRect* m = go->Find<ClipRect>();
    return m && m->enabled();
}

std::optional<ScreenRect> Narrow(const std::optional<ScreenRect>& clip, const ScreenRect& r) {
    return clip ? clip->Intersect(r) : r;
}

void Collect(GameObject* go, const Frame& f, const Layer& layer, bool layerRoot, const std::optional<ScreenRect>& clip,
             std::vector<UIDrawItem>& out) {
    if (!go->activeInTree() || go->DestroyRequested()) return;
    // A canvas further down is a layer of its own (or, disabled, hides its subtree).
    if (!layerRoot && go->Find<Canvas>()) return;
    Button* button = go->Find<Button>();
    const ScreenRect rect = ToScreen(f);
    // Wholly outside its mask: nothing of it would show, so it is neither drawn nor hit.
    const bool hidden = clip && !clip->Overlaps(rect);
    bool first = true;
    // Being hidden skips only this object's own graphics. The children are still visited below,
    // since they may reach out of its rectangle into the visible part.
    for (Graphic* g : go->FindAll<Graphic>()) {
        if (!g->enabled() || hidden) continue;
        UIDrawItem item;
        item.object = go;
        item.image = dynamic_cast<const Image*>(g);
        item.text = dynamic_cast<const Text*>(g);
        item.rect = rect;
        if (clip) {
            item.clipped = true;
            item.clip = *clip;
        }
        // Frames turn counter-clockwise with y up, while draw items turn clockwise on screen.
        item.rotation = -f.rotation;
        item.color = g->color;
        // The tint goes to the first enabled graphic on the button's object; later ones keep their
        // own colour.
        if (button && first) {
            Color t = button->Tint();
            item.color = {item.color.r * t.r, item.color.g * t.g, item.color.b * t.b, item.color.a * t.a};
        }
        item.color.a *= f.alpha;
        if (item.text)
            item.fontPixels = static_cast<float>(item.text->fontSize) * std::abs(f.scale.y) * Screen::CanvasScale();
        item.unitPixels = std::abs(f.scale.y) * Screen::CanvasScale();
        item.drawOrder = layer.order;
        out.push_back(item);
        first = false;
    }
    // The object's own mask cuts its children but not itself, so its graphics above used the
    // incoming clip.
    const std::optional<ScreenRect> inner = Masks(go) ? Narrow(clip, rect) : clip;
    for (auto& ch : go->children()) Collect(ch.get(), ChildFrame(ch.get(), f), layer, false, inner, out);
}

}  // namespace

ScreenRect ScreenRect::Intersect(const ScreenRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    // Rectangles spanning 0..10 and 20..30 would give a width of 10 - 20 = -10, which becomes 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::optional<ScreenRect> UILayout::ClipOf(const GameObject* go) {
    std::optional<ScreenRect> clip;
    if (!go) return clip;
    // Starts at the parent to match Collect, where a mask does not cut its own object.
    for (const GameObject* g = go->parent(); g; g = g->parent())
        if (Masks(g))
            if (auto r = ScreenRectOf(g)) clip = Narrow(clip, *r);
    return clip;
}

Vector2 UILayout::CanvasToScreen(Vector2 c) {
    float k = Screen::CanvasScale();
    // At 1920x1080 the scale is 1.5, so canvas (0, 100) becomes pixel (960, 540 - 150 = 390).
    return {Screen::Width() * 0.5f + c.x * k, Screen::Height() * 0.5f - c.y * k};
}

Vector2 UILayout::ScreenToCanvas(Vector2 p) {
    float k = Screen::CanvasScale();
    return {(p.x - Screen::Width() * 0.5f) / k, (Screen::Height() * 0.5f - p.y) / k};
}

std::optional<ScreenRect> UILayout::ScreenRectOf(const GameObject* go) {
    Frame f;
    if (!go || !FrameOf(go, f)) return std::nullopt;
    return ToScreen(f);
}

// Looks at active state and canvases only: an element that is fully transparent or clipped away
// still counts as shown.
bool UILayout::IsShown(const GameObject* go) {
    if (!go || !go->activeInTree()) return false;
    bool underCanvas = false;
    for (const GameObject* g = go; g; g = g->parent())
        if (const Canvas* c = g->Find<Canvas>()) {
            if (!c->enabled()) return false;
            underCanvas = true;
        }
    return underCanvas;
}

float UILayout::GroupAlphaOf(const GameObject* go) {
    float a = 1;
    for (const GameObject* g = go; g; g = g->parent()) a *= OwnAlpha(g);
    return a;
}

std::vector<UIDrawItem> UILayout::DrawList() {
    std::vector<UIDrawItem> out;
    for (const Layer& layer : SortedLayers()) {
        GameObject* root = layer.canvas->gameObject();
        Frame f;
        if (!FrameOf(root, f)) continue;
        // Collect stops at nested canvases, so each starts here as its own layer and has to look
        // up the masks above it.
        Collect(root, f, layer, true, ClipOf(root), out);
    }
    return out;
}

GameObject* UILayout::HitTest(Vector2 p) {
    auto items = DrawList();
    // The last item drawn is the topmost. Graphics that are no raycast target or have no alpha let
    // the point through to those below.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Graphic* g = it->image ? static_cast<const Graphic*>(it->image) : it->text;
        if (!g || !g->raycastTarget || it->color.a <= 0) continue;
        if (it->rect.Contains(p) && (!it->clipped || it->clip.Contains(p))) return it->object;
    }
    return nullptr;
}

}  // namespace bm
