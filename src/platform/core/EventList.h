#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace bm {

/// One call of an event list: an operation of a component (or of the object itself) on a
/// target object, with an optional constant argument. Resolved when the scene loads.
struct EventCall {
    Ref<GameObject> target;
    std::string component;                         ///< registered type name, or "GameObject"
    std::string call;                              ///< operation name
    Json arg;                                      ///< constant argument as written (null when none)
    std::function<void(Component*)> bound;         ///< the operation with its argument, for components
    std::function<void(GameObject*)> boundObject;  ///< the operation with its argument, for "GameObject"
};

/// An ordered list of calls configured in a scene; firing it calls them in order, synchronously.
class EventList {
public:
    /// Calls every entry in order. A target that is gone is skipped with a log line.
    void Fire() const;
    /// Adds a call made from code (no argument conversion needed).
    void Listen(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void ClearListeners() { listeners_.clear(); }
    size_t Count() const { return calls.size() + listeners_.size(); }

    std::vector<EventCall> calls;

private:
    std::vector<std::function<void()>> listeners_;
};

/// Operations of a game object itself that event lists and the runner can call.
/// Returns false with an error when the operation is unknown or its argument is wrong.
bool BindGameObjectOp(const std::string& name, const Json* arg, LoadContext& ctx,
                      std::function<void(GameObject*)>& out);

template <>
struct Codec<EventList> {
    static Json Write(const EventList& v);
    static bool Read(EventList& v, const Json& j, LoadContext& c);
    static void Copy(EventList& d, const EventList& s, CopyContext& cc);
};

}  // namespace bm
