/*
 * Makes Bullet objects from collider and rigid body components and keeps them in the world. Attach
 * gives a collider its shape and role: triggers, controllers and colliders without a body get an
 * object of their own, while solid colliders under a body only join its list and mark it dirty.
 * RebuildBody then joins those shapes around their common centre of mass and puts the body back
 * into the world with its velocity. A dirty body must go through RebuildBody before its collision
 * shape is used again. RemoveObject and DestroyBody undo the two halves.
 */
#include "platform/physics/BodyBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ColliderSlot.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/time/Time.h"

namespace bm {

namespace {

// Drag slows a body by 1 / (1 + drag * dt) each fixed step; Bullet wants the fraction of
// velocity lost per second.
float Damping(float drag) {
    // Written this way round so that NaN counts as no drag too.
    if (!(drag > 0)) return 0;
    float dt = Time::fixedStepTime > 0 ? Time::fixedStepTime : 0.02f;
    // Bullet scales velocity by (1 - damping) to the power dt, which turns this back into 1 / (1 +
    // drag * dt) per step. Drag 1 at 0.02 s gives 1 - (1 / 1.02)^50, about 0.63.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

BodyBuilder::BodyBuilder(btDiscreteDynamicsWorld& world, btCollisionShape& emptyShape)
    : world_(world), emptyShape_(emptyShape) {}

// Takes the nearest RigidBody at or above the object, passing over those that have no slot.
BodySlot* BodyBuilder::FindBody(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        for (auto& c : g->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->slot_) return rb->slot_;
    return nullptr;
}

void BodyBuilder::RemoveObject(ColliderSlot* s) {
    if (s->object) {
        // The world holds a plain pointer to the object, so it must be taken out before it is
        // freed.
        world_.removeCollisionObject(s->object.get());
        s->object.reset();
    }
    if (s->body) {
        BodySlot* b = s->body;
        std::erase(b->children, s);
        std::erase(b->triggers, s);
        // The body's compound may still refer to this shape, so it has to be made anew. Triggers
        // are not part of the compound and leave it as it is.
        if (s->role == ColliderSlot::Role::Child) b->dirty = true;
    }
    s->body = nullptr;
    s->shape.reset();
    s->role = ColliderSlot::Role::None;
    s->worldValid = false;
}

// Starts from a clean slot, so it serves both for a first attachment and for a change. The early
// returns below leave the role at None but have already recorded pose, shape description and
// settings.
void BodyBuilder::Attach(ColliderSlot* s) {
    RemoveObject(s);
    Collider* c = s->collider;
    GameObject* go = c->gameObject();
    s->rebuild = false;
    s->parentSeen = go->parent();
    s->pose = PoseOf(go);
    s->desc = c->Shape();
    // The shape is built with sizes without sign; a negative scale only mirrors the offset, in
    // ShapeTransform.
    s->scale = Abs(s->pose.scale);
    s->center = c->center;
    s->trigger = c->isTrigger;
    bool controller = dynamic_cast<CharacterController*>(c) != nullptr;
    // A character controller moves by itself and never becomes part of a body above it.
    BodySlot* body = controller ? nullptr : FindBody(go);
    if (s->desc.kind == Collider::ShapeDesc::Kind::None) {
        if (!s->warned && dynamic_cast<MeshCollider*>(c)) {
            s->warned = true;
            Log::Warning("MeshCollider on \"" + go->Path() + "\" has no mesh: give it points or a MeshRenderer");
        }
        return;
    }
    auto* mesh = dynamic_cast<MeshCollider*>(c);
    if (mesh && s->trigger && !mesh->convex && body) {
        // `warned` is shared by both mesh warnings and is not reset here, so a slot that is
        // attached again does not repeat them.
        if (!s->warned) {
            s->warned = true;
            Log::Warning("MeshCollider on \"" + go->Path() +
                         "\" is a trigger on a rigid body but not convex; it takes no part until it is made convex");
        }
        return;
    }
    s->shape = ShapeBuilder::Build(s->desc, s->scale);
    s->body = body;
    if (controller) {
        s->role = ColliderSlot::Role::Controller;
    } else if (s->trigger) {
        s->role = ColliderSlot::Role::Trigger;
        if (body) body->triggers.push_back(s);
    } else if (body) {
        s->role = ColliderSlot::Role::Child;
        body->children.push_back(s);
        body->dirty = true;
        // No object of its own: RebuildBody puts the shape into the body's.
        return;
    } else {
        s->role = ColliderSlot::Role::Static;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s->shape.get());
    obj->setWorldTransform(ShapeTransform(s));
    obj->setUserPointer(s);
    obj->setUserIndex(kTagCollider);
    int flags = 0;
    if (s->role == ColliderSlot::Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // What hangs on a body or is a controller can move, so it is kinematic; the rest is static.
    flags |= (body || controller) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Bullet leaves inactive objects' bounds alone; these are updated here when they move.
    obj->forceActivationState(ISLAND_SLEEPING);
    s->object = std::move(obj);
    world_.addCollisionObject(s->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

btTransform BodyBuilder::ShapeTransform(const ColliderSlot* s) {
    // The offset is scaled before it is rotated, because the scale applies along the object's own
    // axes.
    Vector3 off = Vector3::Scale(s->center + s->desc.offset, s->pose.scale);
    return MakeTransform(s->pose.position + s->pose.rotation * off, s->pose.rotation);
}

// Gives the collider's place in the axes of the body's object, not yet shifted by the centre of
// mass. Uses b->pose and s->pose, which must be up to date.
btTransform BodyBuilder::ChildToObject(const ColliderSlot* s, const BodySlot* b) {
    Vector3 off = Vector3::Scale(s->center + s->desc.offset, s->pose.scale);
    // On the same object the rotations cancel. Returning an exact identity avoids rounding, which
    // the exact comparison of the basis in RebuildBody relies on.
    if (s->collider->gameObject() == b->rb->gameObject()) return btTransform(btQuaternion::getIdentity(), ToBt(off));
    Pose bp = b->pose;
    Quaternion inv = bp.rotation.Inverse();
    Vector3 p = inv * (s->pose.position + s->pose.rotation * off - bp.position);
    return MakeTransform(p, inv * s->pose.rotation);
}

// Bullet puts a body's origin at its centre of mass, so this differs from the object's position by
// the rotated `com`.
btTransform BodyBuilder::BodyFrame(const BodySlot* b) {
    return MakeTransform(b->pose.position + b->pose.rotation * b->com, b->pose.rotation);
}

void BodyBuilder::ApplyBodyFlags(BodySlot* b) {
    btRigidBody* body = b->body.get();
    if (b->kinematic) {
        // Bullet marks a body of zero mass as static when the mass is set, so the static flag has
        // to be cleared afterwards.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        // Inertia comes from the shape the body has now, so the collision shape must be set before
        // this runs.
        body->getCollisionShape()->calculateLocalInertia(b->mass, inertia);
        body->setMassProps(b->mass, inertia);
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (b->empty)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body->updateInertiaTensor();
    body->setDamping(Damping(b->drag), Damping(b->angularDrag));
    ApplyGravity(b);
    ApplyConstraints(b);
    // Dynamic bodies never sleep, so a body resting on a collider that is removed falls.
    // Kinematic ones are left out of Bullet's own per-step updates: the world places them,
    // updates their bounds and gives them the velocity of their move itself.
    body->forceActivationState(b->kinematic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

void BodyBuilder::ApplyGravity(BodySlot* b) {
    btRigidBody* body = b->body.get();
    if (b->gravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(world_.getGravity());
    } else {
        // Without this flag, adding a dynamic body to the world would give it the world's gravity
        // again.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

void BodyBuilder::ApplyConstraints(BodySlot* b) {
    const auto& c = b->constraints;
    b->body->setLinearFactor(btVector3(c.positionX ? 0 : 1, c.positionY ? 0 : 1, c.positionZ ? 0 : 1));
    b->body->setAngularFactor(btVector3(c.rotationX ? 0 : 1, c.rotationY ? 0 : 1, c.rotationZ ? 0 : 1));
    // The factors only keep new impulses off the locked axes; velocity the body already has must
    // be cleared separately.
    ClampFrozenVelocity(b);
}

void BodyBuilder::ClampFrozenVelocity(BodySlot* b) {
    const auto& c = b->constraints;
    if (c.IsNone()) return;
    btVector3 v = b->body->getLinearVelocity(), w = b->body->getAngularVelocity();
    if (c.positionX) v.setX(0);
    if (c.positionY) v.setY(0);
    if (c.positionZ) v.setZ(0);
    if (c.rotationX) w.setX(0);
    if (c.rotationY) w.setY(0);
    if (c.rotationZ) w.setZ(0);
    b->body->setLinearVelocity(v);
    b->body->setAngularVelocity(w);
}

void BodyBuilder::ReadBodySettings(BodySlot* b) {
    RigidBody* rb = b->rb;
    float m = rb->mass;
    // Zero, negative, infinite and NaN masses become a tiny positive one, since Bullet takes a
    // mass of zero for an immovable body.
    if (!(m > 0) || !std::isfinite(m)) m = 1e-3f;
    b->mass = m;
    b->drag = std::max(0.0f, rb->drag);
    b->angularDrag = std::max(0.0f, rb->angularDrag);
    b->gravity = rb->gravity;
    b->kinematic = rb->kinematic;
    b->constraints = rb->constraints;
}

void BodyBuilder::RebuildBody(BodySlot* b) {
    b->dirty = false;
    ++b->revision;
    bool hadBody = b->inWorld;
    btVector3 v(0, 0, 0), w(0, 0, 0);
    // The velocity is saved so that a change of colliders does not stop a moving body. It leaves
    // the world while its shape, mass and flags change, and adding it at the end registers it with
    // the new ones.
    if (hadBody) {
        v = b->body->getLinearVelocity();
        w = b->body->getAngularVelocity();
        world_.removeRigidBody(b->body.get());
        b->inWorld = false;
    }
    b->pose = PoseOf(b->rb->gameObject());
    Vector3 com;
    float volume = 0;
    std::vector<btTransform> locals;
    for (auto* s : b->children) {
        s->pose = PoseOf(s->collider->gameObject());
        btTransform t = ChildToObject(s, b);
        locals.push_back(t);
        // The floor keeps shapes without volume from making the total zero when there are
        // children.
        float vol = std::max(ShapeBuilder::Volume(s->desc, s->scale), 1e-9f);
        com += FromBt(t.getOrigin()) * vol;
        volume += vol;
    }
    // The centre of mass is weighted by volume: volumes 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3,
    // so the shift below puts the children at -3 and 1. Without children it stays at the object's
    // origin.
    b->com = volume > 0 ? com / volume : Vector3{};
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
    btTransform shift(btQuaternion::getIdentity(), ToBt(-b->com));
    for (size_t i = 0; i < b->children.size(); ++i) {
        ColliderSlot* s = b->children[i];
        s->local = shift * locals[i];
        s->localFollowsChild = s->collider->gameObject() != b->rb->gameObject();
        s->worldValid = false;
    }
    b->empty = b->children.empty();
    // A single collider on the body's own object sits exactly at the body's frame: Bullet can
    // use its shape as it is.
    b->direct = b->children.size() == 1 && !b->children[0]->localFollowsChild &&
                b->children[0]->local.getBasis() == btMatrix3x3::getIdentity() &&
                b->children[0]->local.getOrigin().length2() < 1e-12f;
    // A lone collider is its own centre of mass, so its offset cancels whatever its `center` is.
    // The identity clears the rounding left over.
    if (b->direct)
        b->children[0]->local.setIdentity();
    else
        for (auto* s : b->children) compound->addChildShape(s->local, s->shape.get());
    if (!b->body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape_);
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setUserPointer(b);
        b->body->setUserIndex(kTagBody);
        // A new body starts with the velocities kept in the component, for example ones set before
        // it existed.
        v = ToBt(b->rb->velocity_);
        w = ToBt(b->rb->angularVelocity_);
    }
    btCollisionShape* shape = b->empty    ? &emptyShape_
                              : b->direct ? b->children[0]->shape.get()
                                          : static_cast<btCollisionShape*>(compound.get());
    // The body is pointed at the new shape before the old compound is freed by the next line.
    b->body->setCollisionShape(shape);
    b->compound = std::move(compound);
    btTransform frame = BodyFrame(b);
    b->body->setWorldTransform(frame);
    b->body->setInterpolationWorldTransform(frame);
    b->lastStepFrame = frame;
    b->moved = b->turned = false;
    // Settings are read before they are applied, and both come after the shape because the inertia
    // depends on it.
    ReadBodySettings(b);
    ApplyBodyFlags(b);
    if (b->kinematic) {
        v = w = btVector3(0, 0, 0);
    }
    b->body->setLinearVelocity(v);
    b->body->setAngularVelocity(w);
    b->body->setInterpolationLinearVelocity(v);
    b->body->setInterpolationAngularVelocity(w);
    // ApplyBodyFlags cleared the locked axes before the saved velocities were written, so they are
    // cleared once more.
    ClampFrozenVelocity(b);
    world_.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->inWorld = true;
}

void BodyBuilder::DestroyBody(BodySlot* b) {
    // Actions go before the body leaves the world and is freed.
    for (auto* a : b->actions) world_.removeAction(a);
    b->actions.clear();
    if (b->inWorld) world_.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->body.reset();
    b->compound.reset();
    // Only the lists are emptied; the collider slots keep their own `body` pointers here.
    b->children.clear();
    b->triggers.clear();
}

}  // namespace bm
