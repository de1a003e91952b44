#pragma once

class btCollisionShape;
class btDiscreteDynamicsWorld;
class btTransform;

namespace bm {

class GameObject;
struct BodySlot;
struct ColliderSlot;

/// Puts registered colliders and rigid bodies into Bullet and takes them out again (physics
/// backend). A collider gets its shape and its role (static, trigger, child of a body, character
/// controller); a body gets one compound of its solid colliders, with the centre of mass at their
/// volume-weighted middle, and its mass, drag, gravity and frozen axes.
class BodyBuilder {
public:
    BodyBuilder(btDiscreteDynamicsWorld& world, btCollisionShape& emptyShape);

    /// Builds a collider's shape and Bullet object from its component as it is now (a solid
    /// collider on a body joins the body's compound at the body's next rebuild instead).
    void Attach(ColliderSlot* s);
    /// Takes a collider's Bullet object out of the world and the collider off its body.
    void RemoveObject(ColliderSlot* s);
    /// Rebuilds a body's compound from its solid colliders, keeping the body's velocity.
    void RebuildBody(BodySlot* b);
    /// Takes a body and its actions out of the world and frees its Bullet objects.
    void DestroyBody(BodySlot* b);

    /// Reads mass, drag, gravity, the kinematic flag and the frozen axes from the component.
    static void ReadBodySettings(BodySlot* b);
    /// Gives the Bullet body the settings read: mass, flags, damping, gravity, frozen axes.
    void ApplyBodyFlags(BodySlot* b);
    /// The world's gravity, or none, as the body's setting says.
    void ApplyGravity(BodySlot* b);
    /// Stops the body's motion along its frozen axes.
    static void ClampFrozenVelocity(BodySlot* b);

    /// The registered body nearest to `go` (on it or a parent), or nullptr.
    static BodySlot* FindBody(const GameObject* go);
    /// Frame of a collider's own shape: its object's pose moved by the (scaled) centre.
    static btTransform ShapeTransform(const ColliderSlot* s);
    /// Shape frame of a body's collider relative to the body's object.
    static btTransform ChildToObject(const ColliderSlot* s, const BodySlot* b);
    /// The body's Bullet frame: its object's pose moved to the centre of mass.
    static btTransform BodyFrame(const BodySlot* b);

private:
    void ApplyConstraints(BodySlot* b);

    btDiscreteDynamicsWorld& world_;
    btCollisionShape& emptyShape_;  // the shape of a body without solid colliders
};

}  // namespace bm
