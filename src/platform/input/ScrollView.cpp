#include "platform/input/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UILayout.h"

namespace bm {

namespace {
constexpr float kStopSpeed = 1;  // pixels per second below which a glide ends
constexpr int kFingers = 10;

bool Below(const GameObject* go, const GameObject* ancestor) {
    for (const GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
        if (g == ancestor) return true;
    return false;
}

// How far the children may move along one axis (pixels): their extent [lo, hi] against the view's.
float Allowed(float move, float viewLo, float viewHi, float lo, float hi) {
    if (hi - lo <= viewHi - viewLo) return 0;  // they fit: they stay
    return std::clamp(move, viewHi - hi, viewLo - lo);
}
}  // namespace

void ScrollView::Bind(TypeBuilder<ScrollView>& t) {
    FIELD(t, horizontal);
    FIELD(t, vertical);
    FIELD(t, inertia);
    FIELD(t, decelerationRate);
    FIELD(t, scrollSensitivity);
    FIELD(t, dragThreshold);
    STATE(t, offset);
    t.Check("decelerationRate", "must be from 0 to 1",
            [](const ScrollView& s) { return s.decelerationRate >= 0 && s.decelerationRate <= 1; });
    t.Check("dragThreshold", "must not be negative", [](const ScrollView& s) { return s.dragThreshold >= 0; });
}

Vector2 ScrollView::ScrollBy(Vector2 pixels) {
    auto view = UILayout::ScreenRectOf(gameObject());
    if (!view) return {};
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (auto& ch : gameObject()->children()) {
        if (!ch->active()) continue;
        auto r = UILayout::ScreenRectOf(ch.get());
        if (!r) continue;
        if (!any) {
            x0 = r->x, y0 = r->y, x1 = r->x + r->width, y1 = r->y + r->height;
            any = true;
        }
        x0 = std::min(x0, r->x), y0 = std::min(y0, r->y);
        x1 = std::max(x1, r->x + r->width), y1 = std::max(y1, r->y + r->height);
    }
    if (!any) return {};
    Vector2 move{horizontal ? Allowed(pixels.x, view->x, view->x + view->width, x0, x1) : 0,
                 vertical ? Allowed(pixels.y, view->y, view->y + view->height, y0, y1) : 0};
    if (move.x == 0 && move.y == 0) return move;
    // Pixels to the children's local units: the canvas scale and every scale down to this object.
    float kx = Screen::CanvasScale(), ky = kx;
    for (const GameObject* g = gameObject(); g; g = g->parent()) {
        const Vector3 s = g->transform()->localScale();
        kx *= std::abs(s.x);
        ky *= std::abs(s.y);
    }
    if (kx <= 0 || ky <= 0) return {};
    const Vector3 local{move.x / kx, -move.y / ky, 0};  // local y points up
    for (auto& ch : gameObject()->children())
        ch->transform()->SetLocalPosition(ch->transform()->localPosition() + local);
    offset = offset + Vector2{local.x, local.y};
    return move;
}

void ScrollView::Frame() {
    const float dt = Time::unscaledFrameTime;
    if (!dragging) {
        // A press on one of the children becomes this view's drag once it has moved far enough.
        for (int f = 0; f < kFingers && !dragging; ++f) {
            if (!Input::GetFinger(f) || !Below(Input::PressedObject(f), gameObject())) continue;
            const Vector2 d = Input::FingerPosition(f) - Input::PressPosition(f);
            const float along = (horizontal ? d.x * d.x : 0) + (vertical ? d.y * d.y : 0);
            if (along < dragThreshold * dragThreshold) continue;
            Input::TakePress(f, gameObject());
            dragging = true;
            finger = f;
            last = Input::PressPosition(f);
            velocity = {};
            PointerEventData drag;
            drag.finger = f;
            drag.position = Input::FingerPosition(f);
            drag.pressPosition = Input::PressPosition(f);
            PointerDragged(drag);
        }
    }
    if (!dragging && (velocity.x != 0 || velocity.y != 0)) {
        const Vector2 moved = ScrollBy(velocity * dt);
        // Stopped by an end, or slowed to nothing: the glide is over.
        velocity = velocity * std::pow(decelerationRate, dt);
        if (moved.x == 0 && moved.y == 0) velocity = {};
        if (std::hypot(velocity.x, velocity.y) < kStopSpeed) velocity = {};
    }
    const Vector2 wheel = Input::WheelDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        auto view = UILayout::ScreenRectOf(gameObject());
        const Vector2 at = Input::PointerPosition();
        if (view && view->Contains(at) && UILayout::IsShown(gameObject()) && UILayout::GroupAlphaOf(gameObject()) > 0) {
            const float px = scrollSensitivity * Screen::CanvasScale();
            // A notch away from the user shows what is above: the children move down the screen.
            ScrollBy({-wheel.x * px, wheel.y * px});
            velocity = {};
        }
    }
}

void ScrollView::Disabled() {
    dragging = false;
    velocity = {};
}

void ScrollView::PointerPressed(const PointerEventData& e) {
    dragging = true;
    finger = e.finger;
    last = e.position;
    velocity = {};
}

void ScrollView::PointerDragged(const PointerEventData& e) {
    if (!dragging || e.finger != finger) return;
    const Vector2 moved = ScrollBy(e.position - last);
    last = e.position;
    const float dt = Time::unscaledFrameTime;
    // The glide keeps the speed of the last moments of the drag.
    if (dt > 0) velocity = velocity * 0.5f + moved * (0.5f / dt);
}

void ScrollView::PointerReleased(const PointerEventData& e) {
    if (e.finger != finger) return;
    dragging = false;
    if (!inertia) velocity = {};
}

}  // namespace bm
