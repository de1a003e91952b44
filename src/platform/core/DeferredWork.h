#pragma once
#include <string_view>

namespace bm {

class Component;
class Routine;
struct OpInfo;

/// The deferred work a component can own: calls by name after a delay, and routines. The world
/// and components reach it only through this interface; the time layer implements it (the
/// scheduler) and the engine installs it at start-up.
class DeferredWork {
public:
    virtual ~DeferredWork() = default;
    /// Schedules `op` on `owner` after `delay` seconds of game time (0: the next frame).
    virtual void Schedule(Component* owner, const OpInfo* op, float delay) = 0;
    /// Cancels every pending call of `owner` with that operation name.
    virtual void Cancel(const Component* owner, std::string_view name) = 0;
    /// True when a call of that name is pending for `owner`.
    virtual bool IsScheduled(const Component* owner, std::string_view name) const = 0;
    /// Starts a routine owned by `owner`: it runs at once up to its first wait.
    virtual void StartRoutine(Component* owner, Routine&& routine) = 0;
    /// Ends every routine of `owner` (its object was deactivated, or it is being removed).
    virtual void StopRoutines(const Component* owner) = 0;
};

}  // namespace bm
