#include "platform/physics/CharacterController.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
constexpr int kSlideIterations = 4;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

void CharacterController::Bind(TypeBuilder<CharacterController>& t) {
    FIELD(t, radius);
    FIELD(t, height);
    FIELD(t, slopeLimit);
    FIELD(t, stepOffset);
    FIELD(t, skinWidth);
    t.Property<bool>(
        "isGrounded", [](const CharacterController& c) { return c.isGrounded(); }, nullptr);
    t.Property<Vector3>(
        "velocity", [](const CharacterController& c) { return c.velocity(); }, nullptr);
}

Collider::ShapeDesc CharacterController::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = std::max(height, 2 * radius);
    d.axis = 1;
    return d;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    CollisionFlags flags;
    Transform* t = transform();
    if (!t) return flags;
    PhysicsWorld& world = PhysicsWorld::Get();
    Vector3 scale = t->lossyScale();
    Quaternion rot = t->rotation();
    ShapeDesc shape = Shape();
    // The swept capsule is the real one shrunk by the skin, so it stops a skin's width short of walls.
    ShapeDesc swept = shape;
    swept.radius = std::max(0.01f, shape.radius - skinWidth);
    swept.height = std::max(2 * swept.radius, shape.height - 2 * skinWidth);

    Vector3 offset = rot * Vector3::Scale(center, scale);
    Vector3 start = t->position() + offset;
    Vector3 pos = start;
    pos += world.Depenetration(swept, scale, rot, pos, this);

    float cosLimit = std::cos(slopeLimit * kDegToRad);
    Vector3 remaining = motion;
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-10f; ++i) {
        float fraction = 1;
        Vector3 normal;
        if (!world.Sweep(swept, scale, rot, pos, pos + remaining, this, fraction, normal)) {
            pos += remaining;
            break;
        }
        if (normal.y > cosLimit)
            flags.below = true;
        else if (normal.y < -0.5f)
            flags.above = true;
        else
            flags.sides = true;
        // Go up to the obstacle, then slide the rest of the way along its surface.
        pos += remaining * fraction + normal * 1e-3f;
        Vector3 rest = remaining * (1 - fraction);
        float into = Vector3::Dot(rest, normal);
        remaining = into < 0 ? rest - normal * into : rest;
    }
    pos += world.Depenetration(swept, scale, rot, pos, this);
    // A short probe below decides whether the controller stands on ground after the move.
    if (!flags.below && motion.y <= 0) {
        float fraction = 1;
        Vector3 normal;
        float probe = skinWidth + 0.02f;
        if (world.Sweep(swept, scale, rot, pos, pos - Vector3{0, probe, 0}, this, fraction, normal) &&
            normal.y > cosLimit)
            flags.below = true;
    }
    t->SetPosition(pos - offset);
    grounded_ = flags.below;
    float dt = Time::deltaTime > 0 ? Time::deltaTime : Time::fixedDeltaTime;
    velocity_ = (pos - start) / dt;
    return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    float dt = Time::deltaTime;
    if (grounded_) fallSpeed_ = 0;
    fallSpeed_ += PhysicsWorld::Get().Gravity().y * dt;
    Vector3 motion{speed.x * dt, fallSpeed_ * dt, speed.z * dt};
    Move(motion);
    if (grounded_) fallSpeed_ = 0;
    return grounded_;
}

}  // namespace bm
