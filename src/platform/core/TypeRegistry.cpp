/*
 * Answers lookups of registered types by C++ class or by name, and turns JSON references into game
 * objects. The name table owns the type records, while the class table holds plain pointers.
 * Component searches match through the chain of base types, and reference reading reports its
 * failures through the LoadContext.
 */
#include <algorithm>

#include "platform/core/Reflect.h"

namespace bm {

// The first match wins, and base fields come first, so a base field hides a later one of the same
// name, the reverse of FindOp.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    // The last registration wins, so a derived type can replace a base operation.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

// Stops at the first broken rule, base rules first; nullptr means every rule holds.
const FieldCheck* TypeInfo::Broken(const void* value) const {
    for (auto& c : checks)
        if (!c.holds(value)) return &c;
    return nullptr;
}

// A type counts as itself; a null `other` gives false because the loop ends before comparing null.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

std::unordered_map<std::type_index, TypeInfo*>& TypeRegistry::ByCpp() {
    // Built on first call, so registration during static initialisation works whatever order the
    // source files are initialised in.
    static std::unordered_map<std::type_index, TypeInfo*> m;
    return m;
}
std::unordered_map<std::string, std::unique_ptr<TypeInfo>>& TypeRegistry::ByName() {
    static std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m;
    return m;
}
const TypeInfo* TypeRegistry::Find(std::type_index cpp) {
    auto& m = ByCpp();
    auto it = m.find(cpp);
    return it == m.end() ? nullptr : it->second;
}
const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = ByName();
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second.get();
}
const TypeInfo* TypeRegistry::Of(const Component* c) { return c ? c->Type() : nullptr; }
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : ByName()) out.push_back(t.get());
    // Hash map order is unspecified; sorting by name makes the list repeatable.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::string PathOf(const Object* o) {
    if (!o) return {};
    // A component without a game object yields an empty path, as do null and other kinds of
    // object.
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject() ? c->gameObject()->Path() : std::string();
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g->Path();
    return {};
}

std::vector<Component*> ComponentsOf(GameObject* go) {
    std::vector<Component*> out;
    if (!go) return out;
    for (auto& c : go->components())
        if (!c->DestroyRequested()) out.push_back(c.get());
    return out;
}

const std::string& TypeNameOf(const Component* c) { return c->TypeName(); }

// The article is part of each phrase because callers put it straight into a message, as in "got an
// array".
std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

Component* FindComponentOfType(GameObject* go, const TypeInfo* type) {
    if (!go || !type) return nullptr;
    // The first match in component order wins, and a derived type satisfies a request for its
    // base.
    for (Component* c : ComponentsOf(go))
        if (c->Type() && c->Type()->IsA(type)) return c;
    return nullptr;
}

bool ReadObjectRef(const Json& j, LoadContext& c, GameObject*& out) {
    // Cleared first, so true with a null `out` means the data said null, while false means the
    // error is set. Callers must test the result, not the pointer.
    out = nullptr;
    if (j.is_null()) return true;
    if (j.is_string()) {
        out = c.ResolvePath(j.get<std::string>());
        if (!out) return c.Fail("no object at path \"" + j.get<std::string>() + "\"");
        return true;
    }
    // Tested before "template", so an object with both keys uses "ref". A null "ref" is accepted
    // as no object, but a null "template" is refused.
    if (j.is_object() && j.contains("ref")) {
        if (j["ref"].is_null()) return true;
        if (!j["ref"].is_string()) return c.Fail("\"ref\" must be a path string");
        out = c.ResolvePath(j["ref"].get<std::string>());
        if (!out) return c.Fail("no object at path \"" + j["ref"].get<std::string>() + "\"");
        return true;
    }
    if (j.is_object() && j.contains("template")) {
        if (!j["template"].is_string()) return c.Fail("\"template\" must be a name");
        out = c.ResolveTemplate(j["template"].get<std::string>());
        if (!out) return c.Fail("no template named \"" + j["template"].get<std::string>() + "\"");
        return true;
    }
    return c.Fail("expected a reference {\"ref\": path} or {\"template\": name}, got " + JsonKind(j));
}

}  // namespace bm
