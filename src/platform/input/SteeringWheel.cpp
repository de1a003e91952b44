/*
 * Turns finger movement around the element's centre into a clamped angle, which serves both as the
 * drawn rotation and as the source of the axis value. Press records a starting direction, drags
 * add the change since the last one, and Frame unwinds the angle after release. The object is
 * registered with Input while enabled.
 */
#include "platform/input/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/UILayout.h"

namespace bm {

void SteeringWheel::Bind(TypeBuilder<SteeringWheel>& t) {
    FIELD(t, maxAngle);
    FIELD(t, returnSpeed);
    t.State("angle", &SteeringWheel::angle_);
    t.State("isHeld", &SteeringWheel::held_);
}

SteeringWheel::~SteeringWheel() { Input::RemoveAxisSource(this); }

bool SteeringWheel::ReadAxis(std::string_view axis, float& value) const {
    if (axis != "Horizontal" || Input::GetSteeringMode() != SteeringMode::Wheel) return false;
    // A released wheel at rest reports no value, while one held at the middle reports 0.
    if (!held_ && angle_ == 0) return false;
    // With maxAngle 180, an angle of 90 gives 0.5; a maxAngle of 0 gives 0 instead of a division
    // by zero.
    value = maxAngle > 0 ? std::clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0.0f;
    return true;
}

bool SteeringWheel::PointerAngle(Vector2 p, float& degrees) const {
    auto r = UILayout::ScreenRectOf(gameObject());
    if (!r) return false;
    Vector2 d = p - r->Center();
    if (d.Length() < 1) return false;  // at the very centre the direction means nothing
    // Screen y grows downwards: atan2(x, -y) is the clockwise angle from straight up.
    degrees = std::atan2(d.x, -d.y) * 180.0f / 3.14159265f;
    return true;
}

void SteeringWheel::SetAngle(float a) {
    // maxAngle must not be negative, since std::clamp needs ordered bounds.
    angle_ = std::clamp(a, -maxAngle, maxAngle);
    Vector3 e = transform()->localEuler();
    transform()->SetLocalEuler({e.x, e.y, -angle_});  // counter-clockwise positive on the canvas
}

void SteeringWheel::PointerPressed(const PointerEventData& e) {
    // The first finger owns the wheel until it is released; later presses are ignored.
    if (held_) return;
    held_ = true;
    finger_ = e.finger;
    holdStamp = Input::NextHoldStamp();
    if (!PointerAngle(e.position, lastPointer_)) lastPointer_ = 0;
}

void SteeringWheel::PointerDragged(const PointerEventData& e) {
    if (!held_ || e.finger != finger_) return;
    float a = 0;
    if (!PointerAngle(e.position, a)) return;
    // Wrapping handles the jump at straight down: from 179 to -179 the raw difference is -358, but
    // the turn is +2.
    SetAngle(angle_ + WrapAngle180(a - lastPointer_));
    lastPointer_ = a;
}

void SteeringWheel::PointerReleased(const PointerEventData& e) {
    if (e.finger != finger_) return;
    held_ = false;
    finger_ = -1;
}

void SteeringWheel::Frame() {
    if (held_ || angle_ == 0) return;
    float step = returnSpeed * Time::unscaledFrameTime;
    // Landing on exactly 0 ends the return, because Frame and ReadAxis both test for it.
    SetAngle(std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_));
}

void SteeringWheel::Enabled() { Input::AddAxisSource(this); }

void SteeringWheel::Disabled() {
    held_ = false;
    finger_ = -1;
    SetAngle(0);
    Input::RemoveAxisSource(this);
}

}  // namespace bm
