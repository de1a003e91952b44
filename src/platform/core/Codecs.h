/*
 * Gives each field type a Codec with the same three functions: Write to JSON, Read from JSON with
 * checks, and Copy between objects. Records and vectors call the codecs of what they contain, so
 * nested data is handled by recursion. A failed Read returns false with the reason in the
 * LoadContext, and each enclosing level puts its key or index in front, giving messages such as
 * "[1]: duration: expected a number, got a string". Object references are looked up on reading and
 * passed through the CopyContext on copying.
 */
#pragma once
// Field codecs: how each field type is read from scene data, written to the dump and copied.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace bm {

/// Path of a game object, or of a component's object, from its scene root; empty for null.
std::string PathOf(const Object* o);
/// Components of an object, in order (skips those being destroyed).
std::vector<Component*> ComponentsOf(GameObject* go);
/// Registered type name of a component.
const std::string& TypeNameOf(const Component* c);
/// Kind of a JSON value for messages ("a number", "a string", ...).
std::string JsonKind(const Json& j);

template <>
struct Codec<bool> {
    static Json Write(const bool& v) { return v; }
    static bool Read(bool& v, const Json& j, LoadContext& c) {
        // Numbers are refused, so 0 and 1 do not stand for false and true.
        if (!j.is_boolean()) return c.Fail("expected true or false, got " + JsonKind(j));
        v = j.get<bool>();
        return true;
    }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <class N>
struct Codec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static Json Write(const N& v) { return v; }
    static bool Read(N& v, const Json& j, LoadContext& c) {
        if (!j.is_number()) return c.Fail("expected a number, got " + JsonKind(j));
        return detail::NumberTo(j, v, c);
    }
    static void Copy(N& d, const N& s, CopyContext&) { d = s; }
};

namespace detail {
/// The text of a JSON string, refusing ill-formed UTF-8 (text read from a file is always well
/// formed; text built in memory may not be).
inline bool TextOf(const Json& j, std::string& out, LoadContext& c) {
    if (!j.is_string()) return c.Fail("expected a string, got " + JsonKind(j));
    const auto& s = j.get_ref<const std::string&>();
    // `out` is assigned only after both checks, so a refused text leaves the field as it was.
    if (!IsValidUtf8(s)) return c.Fail("the text is not valid UTF-8");
    out = s;
    return true;
}
}  // namespace detail

template <>
struct Codec<std::string> {
    static Json Write(const std::string& v) { return v; }
    static bool Read(std::string& v, const Json& j, LoadContext& c) { return detail::TextOf(j, v, c); }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

namespace detail {
// Reads between nmin and n numbers into `out`, which must have room for n. Entries past the end of
// a shorter array keep what the caller put there. On failure the first entries may already be
// overwritten, which is why the callers pass a local array and assign the field afterwards.
inline bool ReadFloats(float* out, size_t n, size_t nmin, const Json& j, LoadContext& c) {
    if (!j.is_array() || j.size() < nmin || j.size() > n)
        return c.Fail("expected an array of " + std::to_string(nmin == n ? n : nmin) +
                      (nmin == n ? "" : " to " + std::to_string(n)) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return c.Fail("expected numbers in the array");
        if (!NumberTo(j[i], out[i], c)) return c.Fail("[" + std::to_string(i) + "]: " + c.error);
    }
    return true;
}
}  // namespace detail

template <>
struct Codec<Vector2> {
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
    static bool Read(Vector2& v, const Json& j, LoadContext& c) {
        float f[2];
        if (!detail::ReadFloats(f, 2, 2, j, c)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static void Copy(Vector2& d, const Vector2& s, CopyContext&) { d = s; }
};

template <>
struct Codec<Vector3> {
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
    static bool Read(Vector3& v, const Json& j, LoadContext& c) {
        float f[3];
        if (!detail::ReadFloats(f, 3, 3, j, c)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static void Copy(Vector3& d, const Vector3& s, CopyContext&) { d = s; }
};

template <>
struct Codec<Color> {
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static bool Read(Color& v, const Json& j, LoadContext& c) {
        // Alpha may be left out and then keeps the 1 set here: [1, 0, 0] reads as opaque red.
        float f[4] = {1, 1, 1, 1};
        if (!detail::ReadFloats(f, 4, 3, j, c)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void Copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

template <>
struct Codec<AssetRef> {
    static Json Write(const AssetRef& v) { return v.name.empty() ? Json(nullptr) : Json(v.name); }
    static bool Read(AssetRef& v, const Json& j, LoadContext& c) {
        // Null is what Write produces for an empty name, so an unset reference survives a round
        // trip.
        if (j.is_null()) {
            v.name.clear();
            return true;
        }
        if (j.is_string()) return detail::TextOf(j, v.name, c);
        if (j.is_object() && j.contains("asset") && j["asset"].is_string())
            return detail::TextOf(j["asset"], v.name, c);
        return c.Fail("expected an asset name or {\"asset\": name}");
    }
    static void Copy(AssetRef& d, const AssetRef& s, CopyContext&) { d = s; }
};

// Tests whether names were declared for E, so that the codec below can stop the build with a
// readable message.
template <class E>
concept HasEnumNames = requires {
    EnumNames<E>::names;
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(HasEnumNames<E>, "enumeration fields need BM_ENUM_NAMES");
    static Json Write(const E& v) {
        // A value's number is its index in the name list, so enumerators must count up from 0 in
        // the order of their names: TweenKind::Rotate is 2 and is written "Rotate". A negative
        // value becomes a huge size_t and, like any value without a name, is written as a number.
        auto i = static_cast<size_t>(v);
        return i < EnumNames<E>::names.size() ? Json(std::string(EnumNames<E>::names[i])) : Json(static_cast<int>(i));
    }
    static bool Read(E& v, const Json& j, LoadContext& c) {
        if (!j.is_string()) return c.Fail("expected an enumeration name, got " + JsonKind(j));
        std::string s;
        if (!detail::TextOf(j, s, c)) return false;
        // The match is exact, including case; a miss ends in an error that lists all the accepted
        // names.
        for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
            if (EnumNames<E>::names[i] == s) {
                v = static_cast<E>(i);
                return true;
            }
        std::string all;
        for (auto n : EnumNames<E>::names) all += (all.empty() ? "" : ", ") + std::string(n);
        return c.Fail("unknown value \"" + s + "\" (one of: " + all + ")");
    }
    static void Copy(E& d, const E& s, CopyContext&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<IsRecord<T>>> {
    static Json Write(const T& v) {
        Json o = Json::object();
        for (auto& f : RecordType<T>().fields) o[f.name] = f.write(&v);
        return o;
    }
    // Only the keys present are read, so fields left out keep the value they had. Keys are applied
    // one by one and not rolled back: after a failure the fields read before the bad one are
    // already changed.
    static bool Read(T& v, const Json& j, LoadContext& c) {
        if (!j.is_object()) return c.Fail("expected an object of fields, got " + JsonKind(j));
        auto& type = RecordType<T>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = type.FindField(it.key());
            if (!f) return c.Fail("unknown field \"" + it.key() + "\"");
            // Known but not settable, so it gets its own message instead of "unknown field".
            if (f->readOnly) return c.Fail("field \"" + it.key() + "\" is run-time state and cannot be set");
            if (!f->read(&v, it.value(), c)) {
                c.error = it.key() + ": " + c.error;
                return false;
            }
        }
        // Checked once all keys are in, so a rule sees the finished record, including fields that
        // were not given, and the order of the keys does not matter.
        if (const FieldCheck* broken = type.Broken(&v)) return c.Fail(broken->field + ": " + broken->rule);
        return true;
    }
    static void Copy(T& d, const T& s, CopyContext& cc) {
        for (auto& f : RecordType<T>().fields) f.copy(&d, &s, cc);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
    static bool Read(std::vector<T>& v, const Json& j, LoadContext& c) {
        if (!j.is_array()) return c.Fail("expected an array, got " + JsonKind(j));
        // Elements are built in a new vector from default values and moved over at the end. The
        // array therefore replaces the old contents instead of merging with them, and one bad
        // element leaves `v` untouched.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!Codec<T>::Read(out[i], j[i], c)) {
                c.error = "[" + std::to_string(i) + "]: " + c.error;
                return false;
            }
        v = std::move(out);
        return true;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& cc) {
        // Copies element by element instead of assigning the vector, so that references inside the
        // elements also go through the CopyContext.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], cc);
    }
};

template <>
struct Codec<Ref<GameObject>> {
    static Json Write(const Ref<GameObject>& v) {
        auto p = PathOf(v.Get());
        return p.empty() ? Json(nullptr) : Json(p);
    }
    static bool Read(Ref<GameObject>& v, const Json& j, LoadContext& c) {
        GameObject* go = nullptr;
        if (!ReadObjectRef(j, c, go)) return false;
        v = Ref<GameObject>(go);
        return true;
    }
    static void Copy(Ref<GameObject>& d, const Ref<GameObject>& s, CopyContext& cc) {
        // The handle is rebuilt from what cc.Map returns for the object, not taken over from the
        // source as it is.
        d = Ref<GameObject>(cc.Map(s.Get()));
    }
};

/// Finds the component a reference names: the "component" key when given, else the first of type T.
template <class T>
bool ReadComponentRef(const Json& j, LoadContext& c, T*& out) {
    // Returning true with `out` still null means an empty reference, which is allowed; false means
    // the reference could not be resolved.
    out = nullptr;
    if (j.is_null()) return true;
    GameObject* go = nullptr;
    if (!ReadObjectRef(j, c, go)) return false;
    if (!go) return true;
    std::string want = j.is_object() && j.contains("component") && j["component"].is_string()
                           ? j["component"].get<std::string>()
                           : std::string();
    for (Component* comp : ComponentsOf(go)) {
        // A given name narrows the search but does not replace the type test: a component with the
        // right name that is not a T is passed over, and the search ends in the error below.
        // Without a name the first component that is a T, or derived from it, wins.
        if (!want.empty() && TypeNameOf(comp) != want) continue;
        if (auto* t = dynamic_cast<T*>(comp)) {
            out = t;
            return true;
        }
    }
    return c.Fail("object \"" + PathOf(go) + "\" has no component " +
                  (want.empty() ? std::string("of the field's type") : "\"" + want + "\" of the field's type"));
}

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Json Write(const Ref<T>& v) {
        auto p = PathOf(v.Get());
        return p.empty() ? Json(nullptr) : Json(p);
    }
    static bool Read(Ref<T>& v, const Json& j, LoadContext& c) {
        T* t = nullptr;
        if (!ReadComponentRef<T>(j, c, t)) return false;
        v = Ref<T>(t);
        return true;
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& cc) { d = Ref<T>(cc.Map(s.Get())); }
};

template <class T>
std::optional<typename ArgCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::Stored>
ArgCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::From(const Json& j, LoadContext& c) {
    T* t = nullptr;
    // No value means the argument was refused; a null argument is accepted and gives an empty Ref.
    if (!ReadComponentRef<T>(j, c, t)) return std::nullopt;
    return Ref<T>(t);
}

}  // namespace bm
