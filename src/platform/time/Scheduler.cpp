#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/time/Time.h"

namespace bm {
namespace {
// Game time is summed from float frame lengths; a tiny tolerance keeps "after exactly 1 s" from
// slipping a frame through rounding.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Scheduler& Scheduler::Get() { return Installed<Scheduler>::Get("Scheduler"); }

void Scheduler::Schedule(Component* owner, const OpInfo* op, float delay) {
    calls_.push_back(Call{Ref<Object>(owner), op, {}, Time::time + std::max(0.0f, delay), Time::frameCount, seq_++});
}

void Scheduler::ScheduleFunction(Object* owner, float delay, std::function<void()> fn) {
    calls_.push_back(
        Call{Ref<Object>(owner), nullptr, std::move(fn), Time::time + std::max(0.0f, delay), Time::frameCount, seq_++});
}

void Scheduler::Cancel(const Component* owner, std::string_view name) {
    auto match = [&](const Call& c) { return c.owner.Get() == owner && c.op && c.op->name == name; };
    std::erase_if(calls_, match);
    // Calls that fell due this frame but have not run yet are cancelled too.
    if (running_)
        for (auto& c : *running_)
            if (match(c)) c.owner.Reset();
}

bool Scheduler::IsScheduled(const Component* owner, std::string_view name) const {
    auto match = [&](const Call& c) { return c.owner.Get() == owner && c.op && c.op->name == name; };
    return std::any_of(calls_.begin(), calls_.end(), match) ||
           (running_ && std::any_of(running_->begin(), running_->end(), match));
}

size_t Scheduler::RunningRoutines() const {
    return std::count_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.finished() && !r.stop; });
}

void Scheduler::StartRoutine(Component* owner, Routine&& routine) {
    auto h = routine.Release();
    if (!h) return;
    auto activeOwner = [owner] { return owner->gameObject() && owner->gameObject()->activeInTree(); };
    if (!activeOwner()) {
        Log::Warning(owner->TypeName() + ": a routine cannot start while its object is inactive");
        h.destroy();
        return;
    }
    // Sub-routines awaited before the first wait run under this owner too.
    auto prev = current_;
    Component* prevStarting = starting_;
    current_ = h;
    starting_ = owner;
    h.resume();
    current_ = prev;
    starting_ = prevStarting;
    if (h.done() || !activeOwner()) {
        h.destroy();
        return;
    }
    routines_.push_back(Running{Ref<Component>(owner), h});
}

void Scheduler::AdoptChild(Routine::Handle child, Routine::Handle parent) {
    // The child runs under the parent's owner, so it ends with it.
    Ref<Component> owner;
    for (auto& r : routines_)
        if (r.handle == parent) owner = r.owner;
    if (!owner && starting_) owner = Ref<Component>(starting_);
    routines_.push_back(Running{owner, child});
}

void Scheduler::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner.Get() == owner && r.handle) {
            if (r.handle == current_) {
                r.stop = true;  // cannot free a coroutine frame while it runs
            } else {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

bool Scheduler::Ready(const RoutineWait& w) const {
    if (Time::frameCount <= w.afterFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return Time::time + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return Time::unscaledTime + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::Until:
            return !w.condition || w.condition();
    }
    return true;
}

void Scheduler::RunDue() {
    // Scheduled calls first. Only calls made before this frame, or whose time has come, run;
    // a call scheduled while these run waits for the next frame even with zero delay.
    auto isDue = [](const Call& c) {
        return c.scheduledFrame < Time::frameCount && Time::time + kTimeEpsilon >= c.due;
    };
    // Most frames nothing falls due: look first, and move calls around only when some do. The
    // due calls go to a list kept from frame to frame and the waiting ones close up in place, so a
    // frame allocates nothing once the lists have grown to the game's size.
    size_t dueCount = std::count_if(calls_.begin(), calls_.end(), isDue);
    if (dueCount > 0) {
        // Taken out while it runs: a call that runs frames itself gets a list of its own.
        std::vector<Call> due = std::move(due_);
        due.clear();
        due.reserve(dueCount);
        size_t keep = 0;
        for (size_t i = 0; i < calls_.size(); ++i) {
            if (isDue(calls_[i])) {
                due.push_back(std::move(calls_[i]));
                continue;
            }
            if (keep != i) calls_[keep] = std::move(calls_[i]);
            ++keep;
        }
        calls_.erase(calls_.begin() + static_cast<long>(keep), calls_.end());
        // Due time, then scheduling order; sequence numbers are unique, so no stable sort (and
        // its scratch buffer) is needed.
        auto earlier = [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; };
        if (!std::is_sorted(due.begin(), due.end(), earlier)) std::sort(due.begin(), due.end(), earlier);
        struct NoPaths : LoadContext {
            GameObject* ResolvePath(std::string_view) override { return nullptr; }
        } ctx;
        std::vector<Call>* outer = running_;
        running_ = &due;
        for (auto& c : due) {
            Object* o = c.owner.Get();
            c.owner.Reset();   // from here on it no longer counts as pending
            if (!o) continue;  // owner gone or cancelled: the call ends silently
            if (c.fn) {
                Dispatch("a scheduled function", c.fn);
            } else {
                auto* comp = static_cast<Component*>(o);  // calls by name are only made for components
                ctx.error.clear();
                Dispatch(comp, c.op->name, [&] {
                    if (!c.op->run(comp, {}, ctx)) Log::Error(comp->TypeName() + "." + c.op->name + ": " + ctx.error);
                });
            }
        }
        running_ = outer;
        // Emptied, the list keeps its room for the next frame (the functions it held are freed now).
        due.clear();
        due_ = std::move(due);
    }

    // Then routines; those started meanwhile wait for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        Running& r = routines_[i];
        if (r.finished()) continue;
        if (!r.owner) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        if (!Ready(r.handle.promise().wait)) continue;
        Resume(r);
    }
    for (auto& r : routines_)
        if (r.handle && (r.handle.done() || r.stop)) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const Running& r) { return !r.handle; });
}

void Scheduler::Resume(Running& r) {
    auto h = r.handle;  // routines_ may grow while it runs
    Component* prev = starting_;
    auto prevHandle = current_;
    starting_ = r.owner.Get();
    current_ = h;
    h.resume();
    current_ = prevHandle;
    starting_ = prev;
}

void Scheduler::Clear() {
    calls_.clear();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
}

}  // namespace bm
