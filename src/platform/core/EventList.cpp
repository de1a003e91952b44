/*
 * Fires, reads, writes and copies lists of configured calls. Reading resolves each target path and
 * binds the operation with its argument to a function, so firing needs no parsing; it looks up the
 * target and component again and goes through Dispatch. The written names and argument stay beside
 * the bound function, and Write uses them. Listeners added from code are neither written nor
 * copied.
 */
#include "platform/core/EventList.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bm {

void EventList::Fire() const {
    // Copy first: a call may change the list's owner (or destroy it).
    auto calls_copy = calls;
    for (auto& c : calls_copy) {
        GameObject* go = c.target.Get();
        if (!go) {
            Log::Warning("event call " + c.component + "." + c.call + ": the target is gone");
            continue;
        }
        // Each entry is one operation: an empty reference ends that entry and the next one runs.
        if (c.boundObject) {
            Dispatch("GameObject." + c.call + " on " + go->Path(), [&] { c.boundObject(go); });
            continue;
        }
        // Looked up at each firing, as the component may have been removed or added since loading.
        // The first match is used, and a derived type counts.
        Component* comp = go->FindByTypeName(c.component);
        if (!comp) {
            Log::Warning("event call " + c.component + "." + c.call + ": \"" + go->Path() + "\" has no " + c.component);
            continue;
        }
        Dispatch(comp, c.call, [&] { c.bound(comp); });
    }
    auto listeners = listeners_;
    for (auto& l : listeners) Dispatch("a listener of an event list", l);
}

bool BindGameObjectOp(const std::string& name, const Json* arg, LoadContext& ctx,
                      std::function<void(GameObject*)>& out) {
    if (name == "SetActive") {
        // Without an argument, or with null, v stays false and the call deactivates the object.
        bool v = false;
        if (arg && !arg->is_null()) {
            auto b = ArgCodec<bool>::From(*arg, ctx);
            if (!b) return false;
            v = *b;
        }
        out = [v](GameObject* g) { g->SetActive(v); };
        return true;
    }
    if (name == "Destroy") {
        out = [](GameObject* g) { Destroy(g); };
        return true;
    }
    return ctx.Fail("GameObject has no operation \"" + name + "\"");
}

Json Codec<EventList>::Write(const EventList& v) {
    Json a = Json::array();
    for (auto& c : v.calls) {
        // The path is taken from the target as it is now, so a renamed or moved object is written
        // under its present path; an empty target becomes null.
        Json e = {{"target", c.target ? Json(c.target->Path()) : Json(nullptr)},
                  {"component", c.component},
                  {"call", c.call}};
        if (!c.arg.is_null()) e["arg"] = c.arg;
        a.push_back(e);
    }
    return a;
}

bool Codec<EventList>::Read(EventList& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) return c.Fail("an event list must be an array of calls");
    // Calls gather in out first, so an error in a later entry leaves v as it was.
    EventList out;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!e.is_object()) return c.Fail(at + ": a call must be an object");
        // Strict on keys: a misspelt "arg" would otherwise load as a call without an argument.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "call" && it.key() != "arg")
                return c.Fail(at + "." + it.key() + ": unknown key");
        if (!e.contains("target") || !e["target"].is_string()) return c.Fail(at + ".target: expected an object path");
        if (!e.contains("component") || !e["component"].is_string())
            return c.Fail(at + ".component: expected a type name");
        if (!e.contains("call") || !e["call"].is_string()) return c.Fail(at + ".call: expected an operation name");
        EventCall call;
        std::string path = e["target"].get<std::string>();
        GameObject* target = c.ResolvePath(path);
        if (!target) return c.Fail(at + ".target: no object at path \"" + path + "\"");
        call.target = Ref<GameObject>(target);
        call.component = e["component"].get<std::string>();
        call.call = e["call"].get<std::string>();
        if (e.contains("arg")) call.arg = e["arg"];
        const Json* arg = e.contains("arg") ? &e["arg"] : nullptr;
        if (call.component == "GameObject") {
            if (!BindGameObjectOp(call.call, arg, c, call.boundObject)) {
                // The position goes in front of the text the binder left, so an error in the third
                // entry starts with "[2].call: ".
                c.error = at + ".call: " + c.error;
                return false;
            }
        } else {
            const TypeInfo* type = TypeRegistry::Find(call.component);
            if (!type) return c.Fail(at + ".component: unknown component type \"" + call.component + "\"");
            const OpInfo* op = type->FindOp(call.call);
            if (!op) return c.Fail(at + ".call: " + call.component + " has no operation \"" + call.call + "\"");
            auto bound = op->bind(arg, c);
            if (!bound) {
                c.error = at + (arg ? ".arg: " : ".call: ") + c.error;
                return false;
            }
            call.bound = std::move(*bound);
        }
        out.calls.push_back(std::move(call));
    }
    // Only calls is replaced; listeners already added to v stay.
    v.calls = std::move(out.calls);
    return true;
}

void Codec<EventList>::Copy(EventList& d, const EventList& s, CopyContext& cc) {
    d.calls = s.calls;
    // With the remap of CloneTree, a target inside the copied tree becomes its copy and one
    // outside stays. The bound functions are copied as they are, since they get their object as a
    // parameter at firing.
    for (auto& c : d.calls) c.target = Ref<GameObject>(cc.Map(c.target.Get()));
}

}  // namespace bm
