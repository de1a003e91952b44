#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace bm {

class Object;

/// Shared cell through which handles see whether their target still exists.
struct Lifeline {
    Object* target = nullptr;
};

/// Base of everything a handle can point at (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique id of this object for the whole run.
    uint64_t InstanceId() const { return id_; }
    /// The lifeline handles share; cleared when the object is destroyed.
    const std::shared_ptr<Lifeline>& Life() const { return life_; }
    /// True once Destroy was requested (the object still exists until the end of the frame).
    bool DestroyRequested() const { return destroyRequested_; }

protected:
    friend class World;
    bool destroyRequested_ = false;

private:
    uint64_t id_;
    std::shared_ptr<Lifeline> life_;
};

/// Raised when an empty handle is dereferenced. It unwinds to the nearest place where the engine
/// called into game code (a hook, an event-list entry, a scheduled call, a routine step, a physics
/// notification, a scenario call), which logs it once and goes on with the frame: the operation
/// it happened in ends there.
class EmptyReference : public std::exception {
public:
    explicit EmptyReference(const char* typeName);
    /// "null reference: a bm::GameManager handle was used after its target was destroyed or while unset".
    const char* what() const noexcept override { return text_.c_str(); }
    /// The handle's target type as the compiler names it ("bm::GameManager").
    const std::string& TypeName() const { return typeName_; }

private:
    std::string typeName_;
    std::string text_;
};

/// Throws EmptyReference for a handle of the type with this (mangled) name.
[[noreturn]] void ThrowEmptyReference(const char* typeName);

/// Handle to an object or component that reads as null once its target is destroyed.
/// Dereferencing an empty handle raises EmptyReference, which ends the operation it was used in.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : life_(o.Lifeline_()) {}

    /// The target, or nullptr when unset or destroyed.
    T* Get() const { return life_ && life_->target ? static_cast<T*>(life_->target) : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { life_.reset(); }

    const std::shared_ptr<Lifeline>& Lifeline_() const { return life_; }

private:
    T* Checked() const {
        if (T* p = Get()) return p;
        ThrowEmptyReference(typeid(T).name());
    }
    std::shared_ptr<Lifeline> life_;
};

/// Handle cast that checks the dynamic type; null when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace bm
