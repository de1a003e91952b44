#pragma once
#include <cstdio>
#include <cstdlib>

namespace bm {

/// Ends the program with one line naming the engine part asked for while no engine context runs
/// (before `Engine::Init` or after `Engine::Shutdown`): a programmer error, never a run-time state.
[[noreturn]] inline void NoEngineContext(const char* what) {
    std::fprintf(stderr, "engine: %s used with no engine context (before Engine::Init or after Engine::Shutdown)\n",
                 what);
    std::abort();
}

/// The one T of the running engine context (the world, the scheduler, a live list, ...). The
/// context owns it and sets the slot when it makes it and clears it when it ends; the layers
/// only read it, so they never include the folder that assembles the engine.
template <class T>
class Installed {
public:
    /// The current T; `what` names it in the fatal line when no context runs.
    static T& Get(const char* what) {
        if (!current_) NoEngineContext(what);
        return *current_;
    }
    /// The current T, or null with no context (teardown paths that have nothing left to undo).
    static T* Find() { return current_; }
    /// Called by the context only.
    static void Set(T* t) { current_ = t; }

private:
    static inline T* current_ = nullptr;
};

}  // namespace bm
