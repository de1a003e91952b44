#pragma once
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

/// Which axes a move or turn uses: the object's own or the world's.
enum class Space { Self, World };

/// Placement of a game object relative to its parent: position, rotation and scale.
/// Every object has exactly one, its first component.
class Transform : public Component {
public:
    static void Bind(TypeBuilder<Transform>& t);

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        ++changes;
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q.Normalized();
        ++changes;
    }
    /// Local Euler angles in degrees, read back in [0, 360) with x in [0, 90] or [270, 360).
    Vector3 localEuler() const { return localRotation_.ToEuler(); }
    void SetLocalEuler(const Vector3& e) {
        localRotation_ = Quaternion::Euler(e);
        ++changes;
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        ++changes;
    }

    /// World position.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    /// World rotation.
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 euler() const { return rotation().ToEuler(); }
    void SetEuler(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    /// Product of the scales up the parent chain (ignores rotation skew).
    Vector3 worldScale() const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    /// Local point to world space.
    Vector3 ToWorldPoint(const Vector3& p) const;
    /// World point to local space.
    Vector3 ToLocalPoint(const Vector3& p) const;
    /// Local direction to world space (rotation only).
    Vector3 ToWorldDirection(const Vector3& d) const { return rotation() * d; }

    /// Moves by `delta` along the object's own axes (Self) or the world's.
    void Translate(const Vector3& delta, Space space = Space::Self);
    /// Turns by Euler angles about the object's own axes (Self) or the world's.
    void Rotate(const Vector3& euler, Space space = Space::Self);
    /// Turns so that forward points at `target` with up as close to `worldUp` as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());

    /// Parent transform, or nullptr at the scene root.
    Transform* parent() const;
    /// Moves the object under `parent` (nullptr: to the root of its scene), keeping its world
    /// pose when `keepWorldPose`, else keeping its local values.
    void Reparent(Transform* parent, bool keepWorldPose = true);
    size_t ChildCount() const;
    Transform* Child(size_t i) const;
    /// Descendant by name or "A/B" path, or nullptr.
    Transform* Find(std::string_view path) const;

    /// Counts changes of any transform (placement or parent); queries of the physics world skip
    /// bringing it up to date when nothing moved since they last did.
    static inline uint64_t changes = 0;

private:
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
};

}  // namespace bm
