#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Installed.h"

namespace bm {

/// The enabled components of one type (cameras, lights, canvases, ...) in the order they were
/// enabled, owned by the engine context so a fresh context starts with none.
template <class T>
class LiveList {
public:
    /// The current context's list; `what` names it in the fatal line when no context runs.
    static std::vector<T*>& Get(const char* what) { return Installed<LiveList>::Get(what).items; }
    /// Adds `t` once.
    static void Add(T* t, const char* what) {
        auto& v = Get(what);
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    }
    /// Takes `t` off; nothing to do once the context has ended (a component outliving it).
    static void Remove(T* t) {
        if (LiveList* l = Installed<LiveList>::Find()) std::erase(l->items, t);
    }

    std::vector<T*> items;
};

}  // namespace bm
