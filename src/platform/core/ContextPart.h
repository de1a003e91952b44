#pragma once
#include <memory>

#include "platform/core/Installed.h"

namespace bm {

/// State a layer keeps private to its `.cpp` (the input state, the ad and analytics runtimes, the
/// service record, the clip library) that the engine context owns through this base: `Make<T>`
/// sets it as the current T, and ending it clears that slot. A copy or a temporary T (a reset by
/// assignment) is never the current one.
class ContextPart {
public:
    virtual ~ContextPart() {
        if (clear_) clear_();
    }
    /// A new T, installed as the current one for as long as the returned part lives.
    template <class T>
    static std::unique_ptr<ContextPart> Make() {
        auto t = std::make_unique<T>();
        Installed<T>::Set(t.get());
        static_cast<ContextPart*>(t.get())->clear_ = [] { Installed<T>::Set(nullptr); };
        return t;
    }

protected:
    ContextPart() = default;
    ContextPart(const ContextPart&) {}
    ContextPart& operator=(const ContextPart&) { return *this; }

private:
    void (*clear_)() = nullptr;
};

}  // namespace bm
