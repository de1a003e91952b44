#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DeferredWork.h"
#include "platform/time/Routine.h"

namespace bm {

struct OpInfo;

/// Deferred work of the frame loop: calls scheduled by name after a delay in game time, and
/// routines. Both end silently when their owner is gone. It is the world's deferred work.
class Scheduler : public DeferredWork {
public:
    static Scheduler& Get();

    /// Schedules `op` on `owner` after `delay` seconds of game time (0: the next frame).
    void Schedule(Component* owner, const OpInfo* op, float delay) override;
    /// Schedules a plain function after `delay` seconds of game time, ended with `owner`.
    void ScheduleFunction(Object* owner, float delay, std::function<void()> fn);
    void Cancel(const Component* owner, std::string_view name) override;
    bool IsScheduled(const Component* owner, std::string_view name) const override;
    size_t PendingCalls() const { return calls_.size(); }

    /// Starts a routine: it runs at once up to its first wait.
    void StartRoutine(Component* owner, Routine&& routine) override;
    /// Ends every routine of `owner`.
    void StopRoutines(const Component* owner) override;
    /// Routines still waiting or running (stopped ones are not counted).
    size_t RunningRoutines() const;

    /// Frame step 6: scheduled calls whose time has come, then routines whose wait is over.
    void RunDue();
    /// Drops all deferred work (scene tests, shutdown).
    void Clear();

    /// The component whose routine runs now (nullptr outside routines); named in the log when an
    /// empty reference ends a routine.
    Component* Owner() const { return starting_; }

    /// Registers the routine being resumed by a child routine's await (internal).
    void AdoptChild(Routine::Handle child, Routine::Handle parent);

private:
    struct Call {
        Ref<Object> owner;
        const OpInfo* op = nullptr;
        std::function<void()> fn;
        double due = 0;
        long scheduledFrame = 0;
        uint64_t seq = 0;
    };
    struct Running {
        Ref<Component> owner;
        Routine::Handle handle;
        bool stop = false;  // stopped while it was running: ended at its next wait
        bool finished() const { return !handle || handle.done(); }
    };
    bool Ready(const RoutineWait& w) const;
    void Resume(Running& r);

    std::vector<Call> calls_;
    std::vector<Call> due_;  // the room of the last frame's due calls, reused
    std::vector<Running> routines_;
    uint64_t seq_ = 0;
    Component* starting_ = nullptr;         // owner of routines started while one runs
    Routine::Handle current_;               // routine being resumed now
    std::vector<Call>* running_ = nullptr;  // calls of this frame being run, for Cancel and IsScheduled
};

}  // namespace bm
