/*
 * Carries poses and settings between the scene and Bullet in both directions. Sync compares the
 * collider and body slots with their components and applies the differences, colliders first,
 * because reattaching one can mark a body dirty for the body loop after it. BeforeStep and
 * WriteBack stand on either side of the simulation step and work from the slots Sync has brought
 * up to date. A slot holds the pose and settings last applied, while its moved, turned and
 * lastStepFrame carry a kinematic body's motion from Sync to BeforeStep.
 */
#include "platform/physics/PoseSync.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BodyBuilder.h"
#include "platform/physics/BodySlot.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Time.h"

namespace bm {

PoseSync::PoseSync(PhysicsBackend& backend) : b_(backend) {}

// A component field changed after this frame's sync stays unseen by queries until a transform
// moves, something registers or the frame number changes.
void PoseSync::SyncForQuery() {
    bool pending = structureDirty_ || Transform::changes != syncedChanges_ || Time::frameCount != syncedFrame_;
    if (pending || attachPending_) Sync(true);
}

void PoseSync::Sync(bool forQuery) {
    btDiscreteDynamicsWorld& world = b_.world;
    BodyBuilder& builder = b_.builder;
    syncedChanges_ = Transform::changes;
    syncedFrame_ = Time::frameCount;
    attachPending_ = false;
    // Changes of the scene's structure: parents, trigger flags and shapes.
    for (ColliderSlot* s : b_.colliders) {
        Collider* c = s->collider;
        GameObject* go = c->gameObject();
        // One new parent makes the other colliders look up their body again too, because objects
        // below the moved one keep their own parent and may still end up under another body.
        if (go->parent() != s->parentSeen) structureDirty_ = true;
        if (c->isTrigger != s->trigger || c->center != s->center) s->rebuild = true;
    }
    if (structureDirty_) {
        structureDirty_ = false;
        for (ColliderSlot* s : b_.colliders) {
            if (s->rebuild) continue;
            GameObject* go = s->collider->gameObject();
            bool controller = s->role == ColliderSlot::Role::Controller;
            BodySlot* want = controller ? nullptr : BodyBuilder::FindBody(go);
            if (want != s->body || go->parent() != s->parentSeen) s->rebuild = true;
        }
    }
    for (ColliderSlot* s : b_.colliders) {
        Collider* c = s->collider;
        Pose p = PoseOf(c->gameObject());
        if (!s->rebuild) {
            // Sizes are compared without signs, so going from (1,1,1) to (-1,1,1) does not count
            // as a new size; it is handled as a pose change below.
            if (Abs(p.scale) != s->scale) {
                s->rebuild = true;
            } else {
                Collider::ShapeDesc d = c->Shape();
                if (!(d == s->desc)) s->rebuild = true;
            }
        }
        if (s->rebuild) {
            BodySlot* old = s->body;
            builder.Attach(s);
            // The body this collider left is rebuilt by the body loop below, in this same sync.
            if (old && old != s->body) old->dirty = true;
            continue;
        }
        if (!(p == s->pose)) {
            if (!Finite(p.position)) continue;  // a broken transform keeps its last good place
            s->pose = p;
            s->worldValid = false;
            if (s->object) {
                s->object->setWorldTransform(BodyBuilder::ShapeTransform(s));
                world.updateSingleAabb(s->object.get());
            }
        }
    }
    for (BodySlot* b : b_.bodies) {
        RigidBody* rb = b->rb;
        if (b->dirty) {
            builder.RebuildBody(b);
            continue;
        }
        if (rb->kinematic != b->kinematic) {
            // Bullet expects a body to be out of the world while it switches between dynamic and
            // kinematic.
            world.removeRigidBody(b->body.get());
            BodyBuilder::ReadBodySettings(b);
            builder.ApplyBodyFlags(b);
            b->body->setLinearVelocity(btVector3(0, 0, 0));
            b->body->setAngularVelocity(btVector3(0, 0, 0));
            btTransform frame = BodyBuilder::BodyFrame(b);
            b->body->setWorldTransform(frame);
            b->body->setInterpolationWorldTransform(frame);
            b->lastStepFrame = frame;
            b->moved = b->turned = false;
            // The filters are given explicitly because Bullet would otherwise put a kinematic body
            // in its static group, which is not paired with other static bodies.
            world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        } else if (rb->mass != b->mass || rb->gravity != b->gravity || !(rb->constraints == b->constraints) ||
                   rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
            BodyBuilder::ReadBodySettings(b);
            builder.ApplyBodyFlags(b);
        }
        Pose p = PoseOf(rb->gameObject());
        if (!(p == b->pose) && Finite(p.position)) {
            bool turned = !(p.rotation == b->pose.rotation);
            b->pose = p;
            // A body that only moved keeps its basis; turning needs the rotation again.
            btTransform frame = b->body->getWorldTransform();
            if (turned)
                frame = BodyBuilder::BodyFrame(b);
            else
                frame.setOrigin(ToBt(b->com == Vector3{} ? p.position : p.position + p.rotation * b->com));
            b->moved = true;
            // Several queries may sync between two steps, so a turn noted by an earlier one must
            // survive a later plain move until BeforeStep uses it.
            b->turned = b->turned || turned;
            b->body->setWorldTransform(frame);
            b->body->setInterpolationWorldTransform(frame);
            if (forQuery || b->kinematic) world.updateSingleAabb(b->body.get());
            for (auto* s : b->children) s->worldValid = false;
        }
        // Colliders on child objects may move relative to the body (a crane's arm).
        btTransform shift(btQuaternion::getIdentity(), ToBt(-b->com));
        for (size_t i = 0; i < b->children.size(); ++i) {
            ColliderSlot* s = b->children[i];
            if (!s->localFollowsChild) continue;
            btTransform local = shift * BodyBuilder::ChildToObject(s, b);
            // The comparison is with the place last applied, so slow drift adds up until it passes
            // a limit: 1e-6 in distance or about a thousandth of a radian. The sign of the dot
            // product is dropped because q and -q are the same rotation.
            if ((local.getOrigin() - s->local.getOrigin()).length2() > 1e-12f ||
                std::fabs(local.getRotation().dot(s->local.getRotation())) < 1 - 1e-7f) {
                s->local = local;
                s->worldValid = false;
                // Entry i of children must stay child i of the compound, since only the index ties
                // them together here.
                b->compound->updateChildTransform(static_cast<int>(i), local, true);
                if (forQuery || b->kinematic) world.updateSingleAabb(b->body.get());
            }
        }
        // Unmoved bodies need this too, because RigidBody's setters hand velocities to Bullet
        // without looking at the constraints.
        BodyBuilder::ClampFrozenVelocity(b);
    }
}

bool PoseSync::BeforeStep(float dt) {
    bool simulate = false;
    for (BodySlot* b : b_.bodies) {
        if (!b->inWorld) continue;
        btRigidBody* body = b->body.get();
        if (b->kinematic) {
            // The velocity of the move since the last step, which pushes dynamic bodies.
            const btTransform& frame = body->getWorldTransform();
            // The move is measured from the last step, not the last sync: 0.1 m with a dt of 0.02
            // gives 5 m/s. dt must not be zero.
            if (b->moved) {
                btVector3 v, w;
                if (!b->turned) {
                    v = (frame.getOrigin() - b->lastStepFrame.getOrigin()) / dt;
                    w.setZero();
                } else {
                    btTransformUtil::calculateVelocity(b->lastStepFrame, frame, dt, v, w);
                }
                body->setLinearVelocity(v);
                body->setAngularVelocity(w);
                b->lastStepFrame = frame;
                b->moved = b->turned = false;
            } else if (!body->getLinearVelocity().isZero() || !body->getAngularVelocity().isZero()) {
                // A body that has stopped would otherwise go on pushing others with the velocity
                // of its last move.
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
        } else {
            simulate = true;
        }
        b->velocityBefore = FromBt(body->getLinearVelocity());
        if (!b->actions.empty()) simulate = true;
    }
    return simulate;
}

void PoseSync::WriteBack() {
    btDiscreteDynamicsWorld& world = b_.world;
    for (BodySlot* b : b_.bodies) {
        if (b->kinematic || !b->inWorld) continue;
        RigidBody* rb = b->rb;
        const auto& c = b->constraints;
        btTransform frame = b->body->getWorldTransform();
        if (c.rotationX && c.rotationY && c.rotationZ) frame.setRotation(ToBt(b->pose.rotation));
        Quaternion rot = FromBt(frame.getRotation());
        // Bullet's origin is the centre of mass, so the offset is taken off again: unrotated, a
        // frame at (2,1,0) with com (0,1,0) puts the object at (2,0,0).
        Vector3 pos = FromBt(frame.getOrigin()) - rot * b->com;
        if (c.positionX) pos.x = b->pose.position.x;
        if (c.positionY) pos.y = b->pose.position.y;
        if (c.positionZ) pos.z = b->pose.position.z;
        if (!Finite(pos)) continue;
        Transform* t = rb->transform();
        t->SetPosition(pos);
        t->SetRotation(rot);
        // Read back rather than copied from pos and rot, because Sync compares poses bit for bit
        // and going through a parent can round; any difference would look like a move made by the
        // scene.
        b->pose = PoseOf(rb->gameObject());
        // The frozen axes were corrected for the transform only, so Bullet's body is brought to
        // the same place before it is simulated again.
        if (!c.IsNone()) {
            btTransform fixedFrame = BodyBuilder::BodyFrame(b);
            b->body->setWorldTransform(fixedFrame);
            b->body->setInterpolationWorldTransform(fixedFrame);
            BodyBuilder::ClampFrozenVelocity(b);
        }
        world.updateSingleAabb(b->body.get());
        for (auto* s : b->children) s->worldValid = false;
        // Triggers riding on the body follow it now, so their overlaps are decided at the new place.
        for (auto* s : b->triggers) {
            s->pose = PoseOf(s->collider->gameObject());
            s->worldValid = false;
            s->object->setWorldTransform(BodyBuilder::ShapeTransform(s));
            world.updateSingleAabb(s->object.get());
        }
    }
}

}  // namespace bm
