#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/LiveList.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Screen.h"

namespace bm {
namespace {
std::vector<Camera*>& List() { return LiveList<Camera>::Get("the camera list"); }
}  // namespace

void Camera::Bind(TypeBuilder<Camera>& t) {
    t.Property<bool>(
        "enabled", [](const Camera& c) { return c.enabled(); }, [](Camera& c, bool e) { c.SetEnabled(e); });
    FIELD(t, fieldOfView);
    FIELD(t, near);
    FIELD(t, far);
    FIELD(t, main);
    FIELD(t, follow);
    FIELD(t, followOffset);
    FIELD(t, followLookOffset);
    FIELD(t, followSmoothing);
    FIELD(t, followLookSmoothing);
    FIELD(t, followFrame);
    FIELD(t, followFrameMargin);
    t.Check("followSmoothing", "must not be negative", [](const Camera& c) { return c.followSmoothing >= 0; });
    t.Check("followLookSmoothing", "must not be negative", [](const Camera& c) { return c.followLookSmoothing >= 0; });
    t.Check("followFrameMargin", "must not be negative", [](const Camera& c) { return c.followFrameMargin >= 0; });
}

const std::vector<Camera*>& Camera::Live() { return List(); }

Camera* Camera::Main() {
    for (Camera* c : List())
        if (c->main) return c;
    return List().empty() ? nullptr : List().front();
}

Camera::~Camera() { Disabled(); }

void Camera::Enabled() {
    aimed_ = false;
    if (live_) return;
    live_ = true;
    List().push_back(this);
}

void Camera::Disabled() {
    if (!live_) return;
    live_ = false;
    LiveList<Camera>::Remove(this);  // order matters: the first one wins
}

void Camera::LateFrame() {
    if (!follow) return;
    // Frame-rate independent catch-up: the same share of the gap closes per second at any frame rate.
    // Game time: a paused game (time scale 0) leaves the camera exactly where it is.
    auto blend = [](float rate) { return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * Time::frameTime); };
    UpdateFollow(blend(followSmoothing), blend(followLookSmoothing));
}

void Camera::SnapToFollow() { UpdateFollow(1.0f, 1.0f); }

void Camera::UpdateFollow(float blend, float lookBlend) {
    GameObject* target = follow.Get();
    if (!target) return;
    Transform* tt = target->transform();
    Vector3 centre = tt->position();
    float reach = 1;  // how many offsets away the camera stands
    if (GameObject* other = followFrame.Get(); other && other->activeInTree()) {
        // Both objects fit in a sphere about their midpoint; stand far enough off that the
        // narrower of the two view angles takes it in.
        Vector3 o = other->transform()->position();
        centre = (centre + o) * 0.5f;
        const float radius = (o - tt->position()).Magnitude() * 0.5f + followFrameMargin;
        const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
        const float halfAngle = std::clamp(fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360.0f;
        const float tanHalf = std::tan(halfAngle) * std::min(1.0f, aspect);
        const float offset = followOffset.Magnitude();
        if (offset > 1e-3f) reach = std::max(1.0f, radius / std::sin(std::atan(tanHalf)) / offset);
    }
    // Only the heading turns the offset, so the view does not roll or pitch with the vehicle.
    Quaternion heading = Quaternion::Euler(0, tt->euler().y, 0);
    Vector3 goal = centre + heading * (followOffset * reach);
    // The first frame after the camera is switched on (a level starting) puts it in place at
    // once: catching up from wherever the scene left it would swoop in over the first seconds.
    Vector3 pos = aimed_ ? Vector3::LerpUnclamped(transform()->position(), goal, std::clamp(blend, 0.0f, 1.0f)) : goal;
    transform()->SetPosition(pos);
    Vector3 aim = centre + followLookOffset;
    look_ = aimed_ ? Vector3::LerpUnclamped(look_, aim, std::clamp(lookBlend, 0.0f, 1.0f)) : aim;
    aimed_ = true;
    if ((look_ - pos).SqrMagnitude() > 1e-8f) transform()->LookAt(look_);
}

Matrix4 Camera::ViewMatrix() const { return Matrix4::View(transform()->position(), transform()->rotation()); }

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    float n = std::max(near, 0.001f);
    float f = std::max(far, n + 0.01f);
    return Matrix4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect > 0 ? aspect : 1.0f, n, f);
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float nx = 2.0f * pixels.x / w - 1.0f;
    const float ny = 1.0f - 2.0f * pixels.y / h;
    const float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360.0f);
    Vector3 view{nx * t * (w / h), ny * t, 1.0f};
    Quaternion rot = transform()->rotation();
    Ray r;
    r.direction = (rot * view).Normalized();
    r.origin = transform()->position() + rot * (view * std::max(near, 0.0f));
    return r;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Vector3 v = transform()->rotation().Inverse() * (world - transform()->position());
    const float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360.0f);
    float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
    float nx = v.x / (z * t * (w / h));
    float ny = v.y / (z * t);
    return {(nx + 1) * 0.5f * w, (1 - ny) * 0.5f * h, v.z};
}

}  // namespace bm
