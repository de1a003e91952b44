#pragma once
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace bm {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
class Routine;
template <class T>
class TypeBuilder;

/// Base of every behaviour attached to a game object. Hooks are called by the engine in the
/// frame order of the engine's design; override the ones a behaviour needs.
class Component : public Object {
public:
    ~Component() override;

    /// The object this component is attached to.
    GameObject* gameObject() const { return owner_; }
    /// The owner's transform.
    Transform* transform() const;
    /// Registered type of this component (set when it is added).
    const TypeInfo* Type() const { return type_; }
    /// Registered type name ("GameManager").
    const std::string& TypeName() const;

    /// Whether this component takes part in the frame (built-in components without the flag keep it true).
    bool enabled() const { return enabled_; }
    /// Enables or disables this component; Enabled/Disabled run when its object is active.
    void SetEnabled(bool e);
    /// Enabled and the object active in the hierarchy.
    bool IsRunning() const;

    // Hooks.
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void Disabled() {}
    virtual void Started() {}
    virtual void FixedStep() {}
    virtual void Frame() {}
    virtual void LateFrame() {}
    virtual void Removed() {}
    virtual void TriggerEntered(Collider& other) {}
    virtual void TriggerStayed(Collider& other) {}
    virtual void TriggerExited(Collider& other) {}
    virtual void ContactBegan(const Collision& contact) {}
    virtual void ContactStayed(const Collision& contact) {}
    virtual void ContactEnded(const Collision& contact) {}

    /// Schedules this component's registered operation `name` (no argument) after `delay`
    /// seconds of game time; 0 runs it in the next frame.
    void CallLater(std::string_view name, float delay);
    /// Cancels every pending scheduled call of this component with that name.
    void CancelCalls(std::string_view name);
    /// True when a call of that name is pending.
    bool HasPendingCall(std::string_view name) const;
    /// Starts a routine owned by this component; it runs at once up to its first wait.
    void StartRoutine(Routine&& routine);
    /// Stops every routine this component runs.
    void StopAllRoutines();

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class SceneLoader;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // Enabled ran and Disabled has not yet
    long liveIndex_ = -1;         // slot in the world's creation-ordered list
};

}  // namespace bm
