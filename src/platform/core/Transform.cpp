/*
 * Stores placement relative to the parent and works out world values by walking up the parent
 * chain on each call, so no world value is cached. World setters convert back to local values
 * through the parent and raise the shared `changes` counter. Reparent moves ownership of the
 * object between child and root lists, then restores its world pose and switches its activity if
 * the new place calls for it.
 */
#include "platform/core/Transform.h"

#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace bm {

// Registered through accessors, so a write by name also runs the setter and counts in `changes`.
void Transform::Bind(TypeBuilder<Transform>& t) {
    t.Property<Vector3>(
        "localPosition", [](const Transform& x) { return x.localPosition(); },
        [](Transform& x, Vector3 v) { x.SetLocalPosition(v); });
    t.Property<Vector3>(
        "localEuler", [](const Transform& x) { return x.localEuler(); },
        [](Transform& x, Vector3 v) { x.SetLocalEuler(v); });
    t.Property<Vector3>(
        "localScale", [](const Transform& x) { return x.localScale(); },
        [](Transform& x, Vector3 v) { x.SetLocalScale(v); });
}

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    // Each step applies one ancestor's scale, rotation and offset, nearest first. Local (1,0,0)
    // under an unrotated root at (5,0,0) with scale 2 gives 1*2+5, so (7,0,0).
    for (const Transform* t = parent(); t; t = t->parent())
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Ancestors multiply on the left, so the object's own rotation applies first.
    for (const Transform* t = parent(); t; t = t->parent()) q = t->localRotation_ * q;
    return q;
}

Vector3 Transform::worldScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent(); t; t = t->parent()) s = Vector3::Scale(t->localScale_, s);
    return s;
}

static Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    // A zero divisor gives 0 instead of infinity or NaN: (6,4,1) by (2,0,1) is (3,0,1).
    auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::SetPosition(const Vector3& p) {
    Transform* par = parent();
    localPosition_ = par ? par->ToLocalPoint(p) : p;
    ++changes;
}

void Transform::SetRotation(const Quaternion& q) {
    Transform* par = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = (par ? par->rotation().Inverse() * q : q).Normalized();
    ++changes;
}

Vector3 Transform::ToWorldPoint(const Vector3& p) const {
    Vector3 r = p;
    // Starts at this transform, not its parent, because `p` lies in this object's own space.
    for (const Transform* t = this; t; t = t->parent())
        r = t->localRotation_ * Vector3::Scale(t->localScale_, r) + t->localPosition_;
    return r;
}

Vector3 Transform::ToLocalPoint(const Vector3& p) const {
    Transform* par = parent();
    // Recursion reaches the root first, then each level undoes ToWorldPoint in reverse: offset,
    // rotation, scale. With offset 5 and scale 2, x = 7 becomes (7-5)/2 = 1.
    Vector3 local = par ? par->ToLocalPoint(p) : p;
    return SafeDivide(localRotation_.Inverse() * (local - localPosition_), localScale_);
}

void Transform::Translate(const Vector3& delta, Space space) {
    if (!parent()) {
        // At the root the local values are the world's: the same sums without walking up again.
        localPosition_ = localPosition_ + (space == Space::Self ? localRotation_ * delta : delta);
        ++changes;
        return;
    }
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case below
        // multiplies on the left.
        localRotation_ = (localRotation_ * q).NormalizedIfDrifted();
        ++changes;
    } else
        SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

size_t Transform::ChildCount() const { return gameObject() ? gameObject()->children().size() : 0; }

Transform* Transform::Child(size_t i) const {
    GameObject* c = gameObject() ? gameObject()->Child(i) : nullptr;
    return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* c = gameObject() ? gameObject()->FindChild(path) : nullptr;
    return c ? c->transform() : nullptr;
}

void Transform::Reparent(Transform* newParent, bool keepWorldPose) {
    GameObject* go = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (!go || go->parent_ == np) return;
    for (GameObject* a = np; a; a = a->parent_)
        if (a == go) return;  // cannot move an object under its own descendant

    // Pose, scene and activity must be read before Detach, since they depend on the old place in
    // the tree.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = worldScale();
    Scene* scene = go->scene();
    bool wasActive = go->activeInTree_;

    // `owned` holds the object until a list takes it; `go` stays valid because only the ownership
    // moves.
    std::unique_ptr<GameObject> owned = go->Detach();
    if (!owned) return;  // a detached root without an owner here: nothing to move
    ++changes;

    if (np) {
        owned->parent_ = np;
        // Only a root is given a scene here; a child has its pointer cleared.
        owned->scene_ = nullptr;
        np->children_.push_back(std::move(owned));
    } else if (scene) {
        scene->roots_.push_back(std::move(owned));
        go->parent_ = nullptr;
        go->scene_ = scene;
    } else {
        // Detached with no scene to fall back to: keep it alive under the active scene.
        Scene* active = World::Get().ActiveScene();
        if (!active) active = &World::Get().Persistent();
        active->roots_.push_back(std::move(owned));
        go->parent_ = nullptr;
        go->scene_ = active;
    }

    if (keepWorldPose) {
        // Needs the new parent linked already, because both setters convert through parent().
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->worldScale() : Vector3::One();
        // World scale 6 under a parent scale of 3 gives local 2; a zero parent axis gives 0.
        localScale_ = SafeDivide(ws, ps);
    }

    // A root counts as active only in a live scene. This comes last, so the tree calls run with
    // the new parent and pose in place, and only when the effective activity flips.
    bool parentActive = go->parent_ ? go->parent_->activeInTree_ : (go->scene_ && go->scene_->live_);
    bool nowActive = parentActive && go->active_;
    if (wasActive && !nowActive) World::Get().DeactivateTree(go);
    if (!wasActive && nowActive) World::Get().ActivateTree(go);
}

}  // namespace bm
