#pragma once
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/AssetRef.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Object.h"
#include "platform/core/ReflectFwd.h"
#include "platform/core/TextFile.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace bm {

class Component;
class GameObject;

/// Resolves names while a scene file, an event list or a call's arguments are read.
/// Codecs report a failure by filling `error` and returning false.
struct LoadContext {
    virtual ~LoadContext() = default;
    /// Object at a path of names from the scene root, or nullptr.
    virtual GameObject* ResolvePath(std::string_view path) = 0;
    /// Template object by name, or nullptr.
    virtual GameObject* ResolveTemplate(std::string_view name) { return nullptr; }
    std::string error;
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
};

/// Maps objects of a copied tree to their copies while fields are copied.
struct CopyContext {
    std::function<Object*(Object*)> remap;  ///< copy of an object inside the tree, or the object itself
    template <class T>
    T* Map(T* p) const {
        return p && remap ? static_cast<T*>(remap(p)) : p;
    }
};

struct FieldInfo;
template <class T>
class TypeBuilder;

// Codec<T> (ReflectFwd.h) reads, writes and copies one field type. Specialisations cover
// scalars, math types, strings, enumerations, records, handles, arrays and event lists.

/// One registered field of a component or record.
struct FieldInfo {
    std::string name;
    bool readOnly = false;  ///< run-time state: dumped, not settable from scenes
    std::function<Json(const void*)> write;
    std::function<bool(void*, const Json&, LoadContext&)> read;
    std::function<void(void*, const void*, CopyContext&)> copy;
};

/// A rule a type's value must keep once all its fields are read (a font size is not negative).
struct FieldCheck {
    std::string field;  ///< field named in the error
    std::string rule;   ///< what the value must be, for the error
    std::function<bool(const void*)> holds;
};

/// One registered operation callable by name.
struct OpInfo {
    std::string name;
    int arity = 0;
    /// Converts `args` by the parameter types and calls the operation.
    std::function<bool(Component*, const std::vector<Json>& args, LoadContext&)> run;
    /// Binds an optional constant argument once (event lists), checking its type at load time.
    std::function<std::optional<std::function<void(Component*)>>(const Json* arg, LoadContext&)> bind;
};

/// Per-frame hooks a component type overrides (TypeInfo::hooks); the frame loop calls only these.
enum HookBits : unsigned { kFixedStepHook = 1, kFrameHook = 2, kLateFrameHook = 4, kAllHooks = 7 };

/// A registered component or record type.
struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  ///< empty for abstract types and records
    std::function<void*(Component*)> self;               ///< Component* to the registered class
    std::vector<FieldInfo> fields;                       ///< own fields after the base's
    std::vector<OpInfo> ops;                             ///< own operations after the base's
    std::vector<FieldCheck> checks;                      ///< rules across fields, the base's first
    unsigned hooks = kAllHooks;                          ///< HookBits of the per-frame hooks it overrides

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
    /// First check a value of this type (a Component* for components) breaks, or nullptr.
    const FieldCheck* Broken(const void* value) const;
    /// True when this type is `other` or derives from it.
    bool IsA(const TypeInfo* other) const;
};

/// The one table of every registered type.
class TypeRegistry {
public:
    template <class T, class Base = void>
    static TypeInfo& Register(std::string name);
    /// Type registered for the C++ class T, or nullptr.
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    /// Type registered for a C++ class, or nullptr.
    static const TypeInfo* Find(std::type_index cpp);
    /// Type by its registered name, or nullptr.
    static const TypeInfo* Find(std::string_view name);
    /// Type of a live component (its most derived registered type).
    static const TypeInfo* Of(const Component* c);
    static std::vector<const TypeInfo*> All();

private:
    static std::unordered_map<std::type_index, TypeInfo*>& ByCpp();
    static std::unordered_map<std::string, std::unique_ptr<TypeInfo>>& ByName();
};

// ---- argument conversion for operations ----

namespace detail {
/// Converts a JSON number to N, refusing a fraction for a whole-number type and any value (or
/// infinity, NaN) that N cannot hold.
template <class N>
bool NumberTo(const Json& j, N& out, LoadContext& c) {
    if constexpr (std::is_integral_v<N>) {
        if (!j.is_number_integer()) return c.Fail("expected a whole number");
        using L = std::numeric_limits<N>;
        bool fits;
        if (j.is_number_unsigned()) {
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
        } else {
            auto i = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<N>)
                fits = i >= static_cast<std::int64_t>(L::min()) && i <= static_cast<std::int64_t>(L::max());
            else
                fits = i >= 0 && static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(L::max());
        }
        if (!fits)
            return c.Fail(j.dump() + " is out of range (" + std::to_string(L::min()) + " to " +
                          std::to_string(L::max()) + ")");
        out = j.get<N>();
    } else {
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<N>::max()))
            return c.Fail(j.dump() + " is out of range for a " + (sizeof(N) == sizeof(float) ? "float" : "double"));
        out = static_cast<N>(d);
    }
    return true;
}

/// Reads a number written as text ("12", "0.5") into N with the same limits; false when the text
/// is not a whole number (or number) or does not fit.
template <class N>
bool TextTo(const std::string& s, N& out, LoadContext& c) {
    const char* what = std::is_integral_v<N> ? "expected a whole number" : "expected a number";
    if (s.empty()) return c.Fail(what);
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_integral_v<N>) {
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (*end != 0) return c.Fail(what);
        if (errno == ERANGE) return c.Fail(s + " is out of range");
        return NumberTo(Json(v), out, c);
    } else {
        double v = std::strtod(s.c_str(), &end);
        if (*end != 0) return c.Fail(what);
        return NumberTo(Json(v), out, c);
    }
}
}  // namespace detail

// ArgCodec<A> (ReflectFwd.h) converts data to an operation's parameter; `Stored` is what an
// event list keeps.

template <>
struct ArgCodec<bool> {
    using Stored = bool;
    static std::optional<bool> From(const Json& j, LoadContext& c) {
        if (j.is_boolean()) return j.get<bool>();
        if (j.is_string() && (j == "true" || j == "false")) return j == "true";
        if (j.is_number_integer()) return j.get<long>() != 0;
        c.Fail("expected true or false");
        return std::nullopt;
    }
    static bool Pass(const Stored& s) { return s; }
};

template <class N>
struct ArgCodec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    using Stored = N;
    static std::optional<N> From(const Json& j, LoadContext& c) {
        N v{};
        if (j.is_number()) return detail::NumberTo(j, v, c) ? std::optional<N>(v) : std::nullopt;
        if (j.is_string()) return detail::TextTo(j.get<std::string>(), v, c) ? std::optional<N>(v) : std::nullopt;
        c.Fail(std::is_integral_v<N> ? "expected a whole number" : "expected a number");
        return std::nullopt;
    }
    static N Pass(const Stored& s) { return s; }
};

template <>
struct ArgCodec<std::string> {
    using Stored = std::string;
    static std::optional<std::string> From(const Json& j, LoadContext& c) {
        if (j.is_string()) {
            if (IsValidUtf8(j.get_ref<const std::string&>())) return j.get<std::string>();
            c.Fail("the text is not valid UTF-8");
            return std::nullopt;
        }
        if (j.is_number() || j.is_boolean()) return j.dump();
        c.Fail("expected a string");
        return std::nullopt;
    }
    static const std::string& Pass(const Stored& s) { return s; }
};
template <>
struct ArgCodec<const std::string&> : ArgCodec<std::string> {};
template <>
struct ArgCodec<std::string_view> : ArgCodec<std::string> {};

/// Looks up a component of a registered type on an object (declared here, defined in the .cpp).
Component* FindComponentOfType(GameObject* go, const TypeInfo* type);
/// Reads an object reference from data: a path string or {"ref": path}; null for JSON null.
bool ReadObjectRef(const Json& j, LoadContext& c, GameObject*& out);

template <class T>
struct ArgCodec<T*, std::enable_if_t<std::is_base_of_v<GameObject, T>>> {
    using Stored = Ref<GameObject>;
    static std::optional<Stored> From(const Json& j, LoadContext& c) {
        GameObject* go = nullptr;
        if (!ReadObjectRef(j, c, go)) return std::nullopt;
        return Stored(go);
    }
    static GameObject* Pass(const Stored& s) { return s.Get(); }
};

template <class T>
struct ArgCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    using Stored = Ref<T>;
    static std::optional<Stored> From(const Json& j, LoadContext& c);
    static T* Pass(const Stored& s) { return s.Get(); }
};

// ---- builder ----

template <class T, class M>
FieldInfo MakeField(std::string name, M T::*member, bool readOnly);

/// Collects a type's fields and operations in its Bind function.
template <class T>
class TypeBuilder {
public:
    using Self = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A configuration field: settable from scenes, dumped.
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        info_.fields.push_back(MakeField<T>(std::move(name), member, false));
        return *this;
    }
    /// A run-time state field: dumped, refused in scene files.
    template <class M>
    TypeBuilder& State(std::string name, M T::*member) {
        info_.fields.push_back(MakeField<T>(std::move(name), member, true));
        return *this;
    }
    /// A field read and written through accessors.
    template <class V>
    TypeBuilder& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set);

    /// An operation callable by name (scheduled calls, event lists, the runner).
    template <class R, class... A>
    TypeBuilder& Call(std::string name, R (T::*fn)(A...));
    template <class R, class B, class... A, class = std::enable_if_t<!std::is_same_v<B, T> && std::is_base_of_v<B, T>>>
    TypeBuilder& Call(std::string name, R (B::*fn)(A...)) {
        return Call(std::move(name), static_cast<R (T::*)(A...)>(fn));
    }

    /// A rule the value must keep once every field is read; a value that breaks it is refused
    /// with "FIELD: RULE" when a scene is read.
    TypeBuilder& Check(std::string field, std::string rule, std::function<bool(const T&)> holds);

    TypeInfo& Info() { return info_; }

private:
    TypeInfo& info_;
};

#define FIELD(t, f) (t).Field(#f, &std::remove_reference_t<decltype(t)>::Self::f)
#define STATE(t, f) (t).State(#f, &std::remove_reference_t<decltype(t)>::Self::f)
#define CALL(t, f) (t).Call(#f, &std::remove_reference_t<decltype(t)>::Self::f)

/// Registered fields of a record type (a struct with `static void Bind(TypeBuilder<T>&)`).
template <class T>
const TypeInfo& RecordType() {
    static TypeInfo info = [] {
        TypeInfo i;
        i.name = typeid(T).name();
        TypeBuilder<T> b(i);
        T::Bind(b);
        return i;
    }();
    return info;
}

template <class T>
concept IsRecord = requires(TypeBuilder<T>& b) {
    T::Bind(b);
}
&&!std::is_base_of_v<Component, T>;

}  // namespace bm
