/*
 * Connects coroutines to the scheduler: each wait stores a RoutineWait in the promise, and the
 * scheduler resumes the routine once that holds. An awaited routine reports back through the
 * shared flags `done` and `ended`, which outlive its frame.
 */
#include "platform/time/Routine.h"

#include <exception>

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
// Unwinds a routine whose awaited routine was ended by an empty reference; that one logged it.
struct AwaitedRoutineEnded {};
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const AwaitedRoutineEnded&) {
        *ended = true;
    } catch (const EmptyReference& e) {
        *ended = true;
        ReportEmptyReference(e, Scheduler::Get().Owner(), "a routine");
    } catch (const std::exception& e) {
        // `ended` stays false here, so a routine awaiting this one carries on as if it had
        // finished normally.
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::Awaiter::await_suspend(Handle parent) {
    if (!child) return false;
    // Copied before resuming, because await_resume reads the flag after the child's frame may be
    // destroyed.
    childEnded = child.promise().ended;
    child.resume();
    if (child.done()) {
        child.destroy();
        return false;  // finished without waiting: the parent goes on at once (or ends, see await_resume)
    }
    // The condition holds the shared flag and not the handle, since the scheduler frees a finished
    // child before the parent may check it.
    auto done = child.promise().done;
    parent.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0, Time::frameCount, [done] { return *done; }};
    Scheduler::Get().AdoptChild(child, parent);
    return true;
}

void Routine::Awaiter::await_resume() const {
    if (childEnded && *childEnded) throw AwaitedRoutineEnded{};
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::NextFrame, 0, Time::frameCount, {}};
}
void WaitSeconds::await_suspend(Routine::Handle h) const {
    // At game time 2.0, 0.5 seconds gives 2.5. With 0 the time is already reached, and the stored
    // frame number alone delays resumption to a later frame.
    h.promise().wait = RoutineWait{RoutineWait::Kind::GameSeconds, Time::time + seconds, Time::frameCount, {}};
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::RealSeconds, Time::unscaledTime + seconds, Time::frameCount, {}};
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0, Time::frameCount, condition};
}

}  // namespace bm
