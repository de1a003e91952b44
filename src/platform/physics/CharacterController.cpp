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

namespace {

// The controller's capsule as swept through the world, with what a move needs to know.
struct Sweeper {
    PhysicsWorld& world;
    Collider::ShapeDesc shape;
    Vector3 scale;
    Quaternion rot;
    const Collider* self;
    float cosLimit;

    bool Sweep(const Vector3& from, const Vector3& to, float& fraction, Vector3& normal) const {
        return world.Sweep(shape, scale, rot, from, to, self, fraction, normal);
    }
    // Slides from `pos` by `motion` along what it runs into; adds the sides touched to `flags`.
    // With `uprightWalls` what is too steep to stand on is slid along as if it were vertical, so
    // the move cannot ride up a ledge's edge.
    Vector3 Slide(Vector3 pos, const Vector3& motion, CollisionFlags& flags, bool uprightWalls = false) const {
        Vector3 remaining = motion;
        for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-10f; ++i) {
            float fraction = 1;
            Vector3 normal;
            if (!Sweep(pos, pos + remaining, fraction, normal)) {
                pos += remaining;
                break;
            }
            if (normal.y > cosLimit)
                flags.below = true;
            else if (normal.y < -0.5f)
                flags.above = true;
            else
                flags.sides = true;
            if (uprightWalls && normal.y > -0.5f && normal.y <= cosLimit && std::fabs(normal.y) < 0.999f)
                normal = Vector3{normal.x, 0, normal.z}.Normalized();
            // Go up to the obstacle, then slide the rest of the way along its surface.
            pos += remaining * fraction + normal * 1e-3f;
            Vector3 rest = remaining * (1 - fraction);
            float into = Vector3::Dot(rest, normal);
            remaining = into < 0 ? rest - normal * into : rest;
        }
        return pos;
    }
    // Where the capsule comes to rest dropping at most `drop` from `from`, if it lands on ground
    // it can stand on; `normal` is the surface touched.
    bool Land(const Vector3& from, float drop, Vector3& at, Vector3& normal) const {
        float fraction = 1;
        // A capsule that starts inside something (a ledge higher than the lift) finds no ground.
        if (!Sweep(from, from - Vector3{0, drop, 0}, fraction, normal) || fraction <= 1e-4f || normal.y <= 0)
            return false;
        at = from - Vector3{0, drop * fraction, 0} + normal * 1e-3f;
        return true;
    }
};

float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
    CollisionFlags flags;
    Transform* t = transform();
    if (!t) return flags;
    PhysicsWorld& world = PhysicsWorld::Get();
    Vector3 scale = t->worldScale();
    Quaternion rot = t->rotation();
    ShapeDesc shape = Shape();
    // The swept capsule is the real one shrunk by the skin, so it stops a skin's width short of walls.
    ShapeDesc swept = shape;
    swept.radius = std::max(0.01f, shape.radius - skinWidth);
    swept.height = std::max(2 * swept.radius, shape.height - 2 * skinWidth);
    Sweeper sweeper{world, swept, scale, rot, this, std::cos(slopeLimit * kDegToRad)};

    Vector3 offset = rot * Vector3::Scale(center, scale);
    Vector3 start = t->position() + offset;
    Vector3 pos = start;
    pos += world.Depenetration(swept, scale, rot, pos, this);
    Vector3 from = pos;
    pos = sweeper.Slide(pos, motion, flags);

    Vector3 across{motion.x, 0, motion.z};
    float wanted = Horizontal(across);
    if (stepOffset > 0 && motion.y <= 0 && wanted > 1e-5f && Horizontal(pos - from) < 0.9f * wanted) {
        // Held back while walking: try the walk again lifted by the step height and set down
        // after it. A ledge no higher than that is climbed; a taller one blocks the lifted walk too.
        float fraction = 1;
        Vector3 normal;
        float lift = stepOffset;
        if (sweeper.Sweep(from, from + Vector3{0, lift, 0}, fraction, normal))
            lift = std::max(0.0f, lift * fraction - 1e-3f);
        CollisionFlags stepFlags;
        Vector3 over = sweeper.Slide(from + Vector3{0, lift, 0}, across, stepFlags, true);
        float drop = lift - motion.y + skinWidth;
        Vector3 landed, landNormal;
        bool down = sweeper.Land(over, drop, landed, landNormal);
        bool onTop = down && landNormal.y > sweeper.cosLimit;
        if (down && !onTop) {
            // Resting on the ledge's edge: it is a step (not a steep slope) if there is ground to
            // stand on just beyond, no higher than the step height.
            Vector3 ahead = over + across * (swept.radius / wanted);
            Vector3 beyond, groundNormal;
            onTop = sweeper.Land(ahead, drop, beyond, groundNormal) && groundNormal.y > sweeper.cosLimit &&
                    beyond.y <= from.y + stepOffset + 1e-3f;
        }
        if (onTop && Horizontal(landed - from) > Horizontal(pos - from) + 1e-4f) {
            pos = landed;
            flags = stepFlags;
            flags.below = true;
        }
    }
    pos += world.Depenetration(swept, scale, rot, pos, this);
    // A short probe below decides whether the controller stands on ground after the move.
    if (!flags.below && motion.y <= 0) {
        float fraction = 1;
        Vector3 normal;
        float probe = skinWidth + 0.02f;
        if (sweeper.Sweep(pos, pos - Vector3{0, probe, 0}, fraction, normal) && normal.y > sweeper.cosLimit)
            flags.below = true;
    }
    t->SetPosition(pos - offset);
    grounded_ = flags.below;
    float dt = Time::frameTime > 0 ? Time::frameTime : Time::fixedStepTime;
    velocity_ = (pos - start) / dt;
    return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    float dt = Time::frameTime;
    if (grounded_) fallSpeed_ = 0;
    fallSpeed_ += PhysicsWorld::Get().Gravity().y * dt;
    Vector3 motion{speed.x * dt, fallSpeed_ * dt, speed.z * dt};
    Move(motion);
    if (grounded_) fallSpeed_ = 0;
    return grounded_;
}

}  // namespace bm
