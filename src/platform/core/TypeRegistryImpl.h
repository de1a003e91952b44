/*
 * Turns a component class's fields, accessors and methods into type-erased closures that work on
 * JSON and untyped object pointers. Register fills a TypeInfo with the base's entries, stores it
 * by C++ type and by name, then lets T::Bind add its own through TypeBuilder. Inside the closures
 * SelfOf recovers the object, Codec handles field values and ArgCodec handles call arguments, with
 * conversion errors left in the LoadContext. A base must be registered before its derived types,
 * because its entries are copied at that moment.
 */
#pragma once
// Template definitions of the type registry's builder (included through Reflect.h).
#include <tuple>
#include <utility>

namespace bm {

namespace detail {
template <class T>
T* SelfOf(void* p) {
    // A component arrives as a void* made from a Component*, so it must return to Component*
    // before the downcast. With several bases the T part can start at another address, and casting
    // straight from void* would miss that offset. It also lets a base's copied closures work on a
    // derived object.
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
const T* SelfOf(const void* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<const T*>(static_cast<const Component*>(p));
    else
        return static_cast<const T*>(p);
}
template <class A>
bool ConvertArg(std::optional<typename ArgCodec<A>::Stored>& slot, const Json& j, size_t i, LoadContext& ctx) {
    slot = ArgCodec<A>::From(j, ctx);
    // i counts from 0 and the message from 1, so a failure at i = 0 reads "argument 1: " followed
    // by the codec's text.
    if (!slot) ctx.error = "argument " + std::to_string(i + 1) + ": " + ctx.error;
    return slot.has_value();
}

template <class T, class R, class... A, size_t... I>
bool CallWith(R (T::*fn)(A...), Component* c, const std::vector<Json>& args, LoadContext& ctx,
              std::index_sequence<I...>) {
    // Holds the converted values until the call returns, so arguments that refer into it stay
    // valid.
    std::tuple<std::optional<typename ArgCodec<std::remove_cvref_t<A>>::Stored>...> conv;
    // The fold runs left to right and stops converting at the first failure: if the second of
    // three arguments fails, the third is not touched and ctx.error still describes the second.
    // args needs one entry per parameter, which op.run checks beforehand.
    bool ok = true;
    ((ok = ok && ConvertArg<std::remove_cvref_t<A>>(std::get<I>(conv), args[I], I, ctx)), ...);
    if (!ok) return false;
    (static_cast<T*>(c)->*fn)(ArgCodec<std::remove_cvref_t<A>>::Pass(*std::get<I>(conv))...);
    // The method's own result is dropped; true only means that the call was made.
    return true;
}
}  // namespace detail

template <class T, class M>
FieldInfo MakeField(std::string name, M T::*member, bool readOnly) {
    FieldInfo f;
    f.name = std::move(name);
    f.readOnly = readOnly;
    f.write = [member](const void* o) { return Codec<M>::Write(detail::SelfOf<T>(o)->*member); };
    f.read = [member](void* o, const Json& j, LoadContext& c) {
        return Codec<M>::Read(detail::SelfOf<T>(o)->*member, j, c);
    };
    f.copy = [member](void* d, const void* s, CopyContext& cc) {
        Codec<M>::Copy(detail::SelfOf<T>(d)->*member, detail::SelfOf<T>(s)->*member, cc);
    };
    return f;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Check(std::string field, std::string rule, std::function<bool(const T&)> holds) {
    info_.checks.push_back(
        FieldCheck{std::move(field), std::move(rule), [holds](const void* o) { return holds(*detail::SelfOf<T>(o)); }});
    return *this;
}

template <class T>
template <class V>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, std::function<V(const T&)> get,
                                         std::function<void(T&, V)> set) {
    FieldInfo f;
    f.name = std::move(name);
    // A property without a setter is read-only, and copying skips it.
    f.readOnly = !set;
    f.write = [get](const void* o) { return Codec<V>::Write(get(*detail::SelfOf<T>(o))); };
    f.read = [set](void* o, const Json& j, LoadContext& c) {
        // Reads into a fresh V and calls the setter only on success, so a failed read leaves the
        // property as it was.
        V v{};
        if (!Codec<V>::Read(v, j, c)) return false;
        set(*detail::SelfOf<T>(o), v);
        return true;
    };
    f.copy = [get, set](void* d, const void* s, CopyContext& cc) {
        if (!set) return;
        V v{};
        Codec<V>::Copy(v, get(*detail::SelfOf<T>(s)), cc);
        set(*detail::SelfOf<T>(d), v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Call(std::string name, R (T::*fn)(A...)) {
    static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
    OpInfo op;
    op.name = name;
    op.arity = sizeof...(A);
    op.run = [fn, name](Component* c, const std::vector<Json>& args, LoadContext& ctx) -> bool {
        // The count must match exactly: two parameters and one argument give "takes 2 argument(s),
        // got 1".
        if (args.size() != sizeof...(A))
            return ctx.Fail(name + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                            std::to_string(args.size()));
        return detail::CallWith<T>(fn, c, args, ctx, std::index_sequence_for<A...>{});
    };
    // Converts the argument once, at binding time, and returns a closure that can be run
    // repeatedly. nullopt means the binding failed.
    op.bind = [fn, name](const Json* arg, LoadContext& ctx) -> std::optional<std::function<void(Component*)>> {
        (void)fn;  // not used for operations of more than one argument, which an event list cannot call
        if constexpr (sizeof...(A) == 0) {
            if (arg && !arg->is_null()) {
                ctx.Fail(name + " takes no argument");
                return std::nullopt;
            }
            return std::function<void(Component*)>([fn](Component* c) { (static_cast<T*>(c)->*fn)(); });
        } else if constexpr (sizeof...(A) == 1) {
            using A0 = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            // A missing or null argument leaves this value-initialised, so a float would be passed
            // as 0.
            typename ArgCodec<A0>::Stored stored{};
            if (arg && !arg->is_null()) {
                auto v = ArgCodec<A0>::From(*arg, ctx);
                if (!v) return std::nullopt;
                stored = std::move(*v);
            }
            return std::function<void(Component*)>(
                [fn, stored](Component* c) { (static_cast<T*>(c)->*fn)(ArgCodec<A0>::Pass(stored)); });
        } else {
            ctx.Fail(name + " takes more than one argument and cannot be called from an event list");
            return std::nullopt;
        }
    };
    info_.ops.push_back(std::move(op));
    return *this;
}

template <class T>
concept HasBind = requires(TypeBuilder<T>& b) {
    T::Bind(b);
};

// True when T only inherits Component's empty hook. A hook T declares (even privately, which makes
// the name unusable here) counts as overridden.
#define BM_INHERITS_HOOK(T, hook) (requires { requires std::is_same_v<decltype(&T::hook), void (Component::*)()>; })

template <class T, class Base>
TypeInfo& TypeRegistry::Register(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        // An unregistered base is passed over, leaving T without inherited entries. Entries added
        // to the base later do not reach T either.
        const TypeInfo* base = Find<Base>();
        if (base) {
            info->base = base;
            info->fields = base->fields;
            info->ops = base->ops;
            info->checks = base->checks;
        }
    }
    // create stays empty for abstract types and those without a default constructor, so test it
    // before calling.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    // A hook inherited through an intermediate class also counts as overridden, since its member
    // pointer type names that class and not Component.
    info->hooks = (BM_INHERITS_HOOK(T, FixedStep) ? 0u : kFixedStepHook) |
                  (BM_INHERITS_HOOK(T, Frame) ? 0u : kFrameHook) |
                  (BM_INHERITS_HOOK(T, LateFrame) ? 0u : kLateFrameHook);
    TypeInfo* raw = info.get();
    // ByName owns the TypeInfo and ByCpp only points to it, so raw stays valid after the move.
    // Both are filled before Bind runs, which can therefore already look T up.
    ByCpp()[std::type_index(typeid(T))] = raw;
    ByName()[name] = std::move(info);
    if constexpr (HasBind<T>) {
        TypeBuilder<T> b(*raw);
        T::Bind(b);
    }
    return *raw;
}

}  // namespace bm
