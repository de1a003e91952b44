/*
 * Checks work deferred by components: calls scheduled by operation name, and coroutines that wait
 * for frames, seconds, conditions or other routines. Each test queues work on probes, advances
 * time with Step or RunFor, and then reads the shared journal or the times stamped through
 * Probe::react. In a frame the due calls run after Frame and before the routines, and LateFrame
 * follows both. Work belongs to its component, so destroying the owner ends calls and routines,
 * and deactivating the object ends its routines. Time::timeScale is changed freely, which is why
 * durations are measured on the unscaled clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/Probe.h"
#include "platform/time/Routine.h"
#include "platform/time/Scheduler.h"

namespace bm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// B1 is a child of B, so tests can remove or deactivate B and watch the effect on B1. A stands
// apart from both.
constexpr const char* kTwo = R"({"scene": "S", "objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "B1", "components": [{"type": "Probe"}]}]}]})";

class SchedulerTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        LoadScene(kTwo);
        // Gets the Started hooks over with and is each probe's first frame, so a test's own first
        // Step is frame 2.
        Step();
        Journal().clear();
    }
    // Unscaled time at which `entry` was first journaled, or -1.
    double TimeOf(const std::string& entry) const {
        // Returns the earliest stamp, so a test that measures several times must clear the stamps
        // in between. No clock reading is negative, which leaves -1 free to mean that it never
        // happened.
        for (auto& [e, t] : stamps_)
            if (e == entry) return t;
        return -1;
    }
    // Takes over Probe::react, so a test that needs its own reaction cannot use it as well.
    // Entries are named like the journal's, such as "A.Ping", and carry the unscaled time, which
    // keeps running in pause.
    void Stamp() {
        Probe::react = [this](Probe& p, std::string_view hook) {
            stamps_.emplace_back(p.gameObject()->name + "." + std::string(hook), Time::unscaledTime);
        };
    }
    std::vector<std::pair<std::string, double>> stamps_;
};

// ---------------------------------------------------------------------------------------------
// Calls scheduled by name

TEST_F(SchedulerTest, ACallWithNoDelayRunsInTheNextFrameNeverInsideTheCall) {
    Probe* a = ProbeOf("A");
    a->CallLater("Ping", 0);
    EXPECT_EQ(a->pings, 0);
    EXPECT_TRUE(a->HasPendingCall("Ping"));
    // Scheduling again from inside the scheduled call also waits for the next frame.
    int rescheduled = 0;
    // The post-increment lets only the first Ping schedule another one. That makes two pings in
    // all, one per frame, and the third step adds none.
    Probe::react = [&](Probe& p, std::string_view hook) {
        if (hook == "Ping" && rescheduled++ == 0) p.CallLater("Ping", 0);
    };
    Step();
    EXPECT_EQ(a->pings, 1);
    EXPECT_THAT(JournalOf("A"), ElementsAre("Frame", "Ping", "LateFrame"));
    Step();
    EXPECT_EQ(a->pings, 2);
    Step();
    EXPECT_EQ(a->pings, 2);
    EXPECT_FALSE(a->HasPendingCall("Ping"));
}

TEST_F(SchedulerTest, ACallScheduledDuringFrameRunsTheNextFrame) {
    Probe::react = [](Probe& p, std::string_view hook) {
        // Frame comes before the scheduled calls of the same frame, yet a call made there must not
        // slip into that frame.
        if (hook == "Frame" && p.frames == 2) p.CallLater("Ping", 0);
    };
    Step();  // frame 2 of A: schedules
    EXPECT_EQ(ProbeOf("A")->pings, 0);
    Step();
    EXPECT_EQ(ProbeOf("A")->pings, 1);
}

// The real time is the delay divided by the scale: a delay of 1 at scale 0.5 takes 2 s.
struct DelayCase {
    float timeScale;
    float delay;
    double realSeconds;  // unscaled time from scheduling to the call
};

TEST_F(SchedulerTest, DelaysCountScaledTime) {
    const DelayCase cases[] = {
        {1.0f, 1.0f, 1.0}, {0.5f, 1.0f, 2.0}, {2.0f, 1.0f, 0.5}, {0.25f, 0.5f, 2.0}, {1.0f, 0.1f, 0.1},
    };
    Stamp();
    for (const DelayCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.timeScale) + " delay " + std::to_string(c.delay));
        // Without this, TimeOf would return the ping of the first case for all later ones.
        stamps_.clear();
        Time::timeScale = c.timeScale;
        double start = Time::unscaledTime;
        ProbeOf("A")->CallLater("Ping", c.delay);
        RunFor(c.realSeconds + 0.5);
        double at = TimeOf("A.Ping");
        ASSERT_GE(at, 0);
        // The first frame at which the delay has passed: no earlier, and less than a frame later.
        EXPECT_GE(at - start, c.realSeconds - 1e-6);
        // Together the two bounds leave a window one frame wide, with a small allowance for
        // rounding.
        EXPECT_LT(at - start, c.realSeconds + kDt - 1e-6);
    }
}

TEST_F(SchedulerTest, PauseHoldsScheduledCallsWhereTheyAre) {
    Probe* a = ProbeOf("A");
    a->CallLater("Ping", 0.5f);
    // Half of the 0.5 s delay passes before the pause. The 5 s in pause must not count, so 0.25 s
    // are left after resuming.
    RunFor(0.25);
    Time::timeScale = 0;
    RunFor(5);
    EXPECT_EQ(a->pings, 0);
    EXPECT_TRUE(a->HasPendingCall("Ping"));
    Time::timeScale = 1;
    Stamp();
    double resumed = Time::unscaledTime;
    RunFor(1);
    EXPECT_EQ(a->pings, 1);
    EXPECT_NEAR(TimeOf("A.Ping") - resumed, 0.25, kDt + 1e-6);
}

TEST_F(SchedulerTest, CancelStopsPendingCallsOfThatNameOnly) {
    Probe* a = ProbeOf("A");
    Probe* b = ProbeOf("B");
    // Two calls of the same name are pending, and one cancel must remove both. The other name on A
    // and the same name on B stay.
    a->CallLater("Ping", 0.1f);
    a->CallLater("Ping", 0.2f);
    a->CallLater("Fire", 0.1f);
    b->CallLater("Ping", 0.1f);
    a->CancelCalls("Ping");
    EXPECT_FALSE(a->HasPendingCall("Ping"));
    EXPECT_TRUE(a->HasPendingCall("Fire"));
    RunFor(0.5);
    EXPECT_EQ(a->pings, 0);
    EXPECT_EQ(b->pings, 1);
}

TEST_F(SchedulerTest, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    // A's call runs first and cancels B's, which fell due in the same frame.
    Probe* a = ProbeOf("A");
    Probe* b = ProbeOf("B");
    a->CallLater("Ping", 0.1f);
    b->CallLater("Ping", 0.1f);
    // Both calls are due at the same time and A's was scheduled first, so it runs first and can
    // still withdraw B's.
    Probe::react = [&](Probe& p, std::string_view hook) {
        if (&p == a && hook == "Ping") b->CancelCalls("Ping");
    };
    RunFor(0.5);
    EXPECT_EQ(a->pings, 1);
    EXPECT_EQ(b->pings, 0);
}

TEST_F(SchedulerTest, CallsRunInTheOrderTheyFellDue) {
    ProbeOf("B")->CallLater("Ping", 0.3f);
    ProbeOf("A")->CallLater("Ping", 0.1f);
    ProbeOf("B/B1")->CallLater("Ping", 0.1f);
    // The first frame adds 0.05 * 0.1 = 0.005 s of game time, so nothing is due. The second adds
    // 0.05 * 10 = 0.5 s, which passes 0.1 and 0.3 together. The due time decides the order, not
    // the order of scheduling, and the two calls at 0.1 keep the order in which they were
    // scheduled.
    Time::timeScale = 0.1f;  // everything falls due inside one long frame
    Step(1, 0.05f);
    Time::timeScale = 10;
    Step(1, 0.05f);
    EXPECT_THAT(JournalWith("Ping"), ElementsAre("A.Ping", "B1.Ping", "B.Ping"));
}

TEST_F(SchedulerTest, CallsLeftWaitingKeepTheirOrderWhileOthersFallDueAroundThem) {
    // Due and waiting calls interleaved, so each frame that runs some closes up the rest.
    const std::pair<const char*, float> calls[] = {{"A", 0.3f}, {"B", 0.1f}, {"B/B1", 0.3f},
                                                   {"A", 0.1f}, {"B", 0.5f}, {"B/B1", 0.5f}};
    for (auto& [path, delay] : calls) ProbeOf(path)->CallLater("Ping", delay);
    // At 0.2 s the two calls of 0.1 s have run and four remain. The pairs at 0.3 and 0.5 s must
    // then still run in the order they were scheduled.
    RunFor(0.2);
    EXPECT_THAT(JournalWith("Ping"), ElementsAre("B.Ping", "A.Ping"));
    EXPECT_EQ(Scheduler::Get().PendingCalls(), 4u);
    RunFor(0.2);
    EXPECT_THAT(JournalWith("Ping"), ElementsAre("B.Ping", "A.Ping", "A.Ping", "B1.Ping"));
    EXPECT_EQ(Scheduler::Get().PendingCalls(), 2u);
    RunFor(0.2);
    EXPECT_THAT(JournalWith("Ping"), ElementsAre("B.Ping", "A.Ping", "A.Ping", "B1.Ping", "B.Ping", "B1.Ping"));
    EXPECT_EQ(Scheduler::Get().PendingCalls(), 0u);
}

TEST_F(SchedulerTest, ACallWhoseOwnerIsGoneEndsSilently) {
    // The object is removed at the end of this frame, before either call falls due.
    ProbeOf("B")->CallLater("Ping", 0.1f);
    ProbeOf("B/B1")->CallLater("Ping", 0.05f);
    // Removing B takes its child B1 along, so both calls lose their owner.
    Destroy(Find("B"));
    // Ending silently includes the log, so it is emptied before the calls would fall due.
    Log::Clear();
    RunFor(0.5);
    EXPECT_THAT(JournalWith("Ping"), IsEmpty());
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_EQ(Scheduler::Get().PendingCalls(), 0u);
}

TEST_F(SchedulerTest, OnlyRegisteredOperationsWithoutArgumentsCanBeScheduled) {
    Probe* a = ProbeOf("A");
    a->CallLater("SetValue", 0);  // takes an argument
    a->CallLater("Nothing", 0);
    // Names are checked when the call is scheduled, so nothing is pending even before a frame
    // runs. Each refusal is logged with the name in quotes.
    EXPECT_EQ(Scheduler::Get().PendingCalls(), 0u);
    EXPECT_TRUE(Log::Contains("\"SetValue\""));
    EXPECT_TRUE(Log::Contains("\"Nothing\""));
}

// ---------------------------------------------------------------------------------------------
// Routines

Routine Steps(Probe* p) {
    // Runs inside StartRoutine itself, up to the first wait. The zero-second wait further down
    // also costs a frame, so r1, r2 and r3 come in three successive frames.
    p->Note("r0");
    co_await NextFrame();
    p->Note("r1");
    co_await WaitSeconds(0);
    p->Note("r2");
    co_await NextFrame();
    p->Note("r3");
}

TEST_F(SchedulerTest, ARoutineRunsAtOnceToItsFirstWaitThenOneStepAFrameAfterTheCalls) {
    Probe* a = ProbeOf("A");
    a->StartRoutine(Steps(a));
    EXPECT_THAT(JournalOf("A"), ElementsAre("r0"));
    a->CallLater("Ping", 0);
    // r0 was written during the start and is checked already, so the journal now shows only the
    // next frame.
    Journal().clear();
    Step();
    EXPECT_THAT(JournalOf("A"), ElementsAre("Frame", "Ping", "r1", "LateFrame"));
    Step();
    Step();
    Step();
    EXPECT_THAT(JournalWith("r2"), ElementsAre("A.r2"));
    EXPECT_THAT(JournalWith("r3"), ElementsAre("A.r3"));
    // The last of the four steps has no wait left to resume, and the finished routine must no
    // longer be counted.
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
}

Routine WaitGame(Probe* p, float seconds) {
    co_await WaitSeconds(seconds);
    p->Note("waited");
}
Routine WaitReal(Probe* p, float seconds) {
    co_await WaitRealSeconds(seconds);
    p->Note("waitedReal");
}

// Game waits take seconds / timeScale of real time, and real waits ignore the scale. Either kind
// lasts at least one frame, so a wait of 0 s resumes after kDt even in pause.
struct WaitCase {
    float timeScale;
    float seconds;
    bool real;
    double realSeconds;  // < 0: does not resume within 5 s
};

TEST_F(SchedulerTest, WaitsCountGameOrRealTime) {
    const WaitCase cases[] = {
        {1.0f, 1.0f, false, 1.0}, {0.5f, 1.0f, false, 2.0}, {2.0f, 1.0f, false, 0.5},
        {0.0f, 1.0f, false, -1},  {0.5f, 1.0f, true, 1.0},  {0.0f, 1.0f, true, 1.0},
        {1.0f, 0.0f, false, kDt}, {0.0f, 0.0f, false, kDt}, {0.0f, 0.0f, true, kDt},
    };
    Stamp();
    for (const WaitCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.timeScale) + " seconds " + std::to_string(c.seconds) +
                     (c.real ? " real" : " game"));
        stamps_.clear();
        Time::timeScale = c.timeScale;
        Probe* a = ProbeOf("A");
        double start = Time::unscaledTime;
        a->StartRoutine(c.real ? WaitReal(a, c.seconds) : WaitGame(a, c.seconds));
        RunFor(c.realSeconds < 0 ? 5 : c.realSeconds + 0.5);
        double at = TimeOf(c.real ? "A.waitedReal" : "A.waited");
        if (c.realSeconds < 0) {
            EXPECT_LT(at, 0);
            // The game wait is still pending after the pause case. Left alone, it could wake in a
            // later case and stamp "A.waited" there.
            a->StopAllRoutines();
            continue;
        }
        ASSERT_GE(at, 0);
        EXPECT_GE(at - start, c.realSeconds - 1e-6);
        EXPECT_LT(at - start, c.realSeconds + kDt - 1e-6);
    }
}

Routine UntilPinged(Probe* p) {
    // The condition is kept across frames, so it captures the probe pointer by value.
    co_await WaitUntil{[p] { return p->pings > 0; }};
    p->Note("pinged");
}

TEST_F(SchedulerTest, WaitUntilChecksOncePerFrameFromTheNextFrame) {
    Probe* a = ProbeOf("A");
    // A check made at the start would pass at once and write the note before the first Step.
    a->Ping();  // already true, but the check starts next frame
    a->StartRoutine(UntilPinged(a));
    EXPECT_THAT(JournalWith("pinged"), IsEmpty());
    Step();
    EXPECT_THAT(JournalWith("pinged"), ElementsAre("A.pinged"));
}

Routine Child(Probe* p, float seconds) {
    p->Note("child0");
    co_await WaitSeconds(seconds);
    p->Note("child1");
}
// The second child waits 0 s, which still suspends, so both the timed and the shortest wait pass
// through a nested routine.
Routine Parent(Probe* p) {
    p->Note("parent0");
    co_await Child(p, 0.5f);
    p->Note("parent1");
    co_await Child(p, 0);
    p->Note("parent2");
}
// Waits a frame first, so Parent begins while the scheduler is already resuming routines and not
// inside StartRoutine.
Routine WaitThenParent(Probe* p) {
    co_await NextFrame();
    co_await Parent(p);
    p->Note("outer");
}

TEST_F(SchedulerTest, AwaitingARoutineWaitsUntilItHasFinished) {
    Stamp();
    Probe* a = ProbeOf("A");
    double start = Time::unscaledTime;
    a->StartRoutine(Parent(a));
    // The start runs through the parent into the child and returns only at the child's first wait.
    EXPECT_THAT(JournalOf("A"), ElementsAre("parent0", "child0"));
    RunFor(2);
    std::vector<std::string> steps;
    // The probe's own frame hooks are dropped, leaving only what the routines wrote.
    for (auto& e : JournalOf("A"))
        if (e != "Frame" && e != "LateFrame") steps.push_back(e);
    EXPECT_THAT(steps, ElementsAre("parent0", "child0", "child1", "parent1", "child0", "child1", "parent2"));
    EXPECT_NEAR(TimeOf("A.parent1") - start, 0.5, kDt + 1e-6);
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
}

TEST_F(SchedulerTest, ARoutineStartedInAHookCanAwaitSubRoutines) {
    // Started from Started() (outside the routine step) and from inside a running routine.
    Probe::react = [](Probe& p, std::string_view hook) {
        // C begins Parent directly from its hook, while D reaches it one frame later from a
        // running routine. Both must give the same sequence, with "outer" added at the end for D.
        if (hook == "Started" && p.gameObject()->name == "C") p.StartRoutine(Parent(&p));
        if (hook == "Started" && p.gameObject()->name == "D") p.StartRoutine(WaitThenParent(&p));
    };
    GameObject* c = World::Get().ActiveScene()->AddRoot(std::make_unique<GameObject>("C"));
    c->Add<Probe>();
    GameObject* d = World::Get().ActiveScene()->AddRoot(std::make_unique<GameObject>("D"));
    d->Add<Probe>();
    RunFor(2);
    for (const char* name : {"C", "D"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> steps;
        // rfind with position 0 matches only at the start of the entry, so it works as a prefix
        // test.
        for (auto& e : JournalOf(name))
            if (e.rfind("parent", 0) == 0 || e.rfind("child", 0) == 0 || e == "outer") steps.push_back(e);
        std::vector<std::string> want = {"parent0", "child0", "child1", "parent1", "child0", "child1", "parent2"};
        if (std::string(name) == "D") want.push_back("outer");
        EXPECT_EQ(steps, want);
    }
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
}

// Never finishes by itself, so it ends only when it is stopped or its owner goes.
Routine Forever(Probe* p) {
    for (;;) {
        co_await WaitSeconds(0.1f);
        p->Note("tick");
    }
}

TEST_F(SchedulerTest, DeactivatingTheObjectStopsItsRoutinesForGood) {
    Probe* b1 = ProbeOf("B/B1");
    b1->StartRoutine(Forever(b1));
    b1->StartRoutine(Parent(b1));
    // Long enough for the ticks near 0.1 and 0.2 s, but short of the 0.5 s after which Parent
    // would write parent1.
    RunFor(0.25);
    EXPECT_EQ(JournalWith("tick").size(), 2u);
    Find("B")->SetActive(false);  // the parent goes inactive
    // The routines are gone as soon as the parent is deactivated, without a frame in between.
    // Activating it again brings none of them back.
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
    Find("B")->SetActive(true);
    RunFor(1);
    EXPECT_EQ(JournalWith("tick").size(), 2u);
    EXPECT_THAT(JournalWith("parent1"), IsEmpty());
    // A routine cannot start on an inactive object.
    Find("B")->SetActive(false);
    // On an active object r0 would be written during this very call, so its absence shows that the
    // routine was not begun at all.
    b1->StartRoutine(Steps(b1));
    EXPECT_THAT(JournalWith("r0"), IsEmpty());
    EXPECT_TRUE(Log::Contains("inactive"));
}

TEST_F(SchedulerTest, ARoutineWhoseOwnerIsDestroyedEndsSilently) {
    Probe* b1 = ProbeOf("B/B1");
    b1->StartRoutine(Forever(b1));
    b1->StartRoutine(Parent(b1));
    // Both routines are in the middle of a wait when their owner's parent is destroyed.
    RunFor(0.15);
    Destroy(Find("B"));
    // The removal is carried out at the end of this frame, and the routines must go with it.
    Step();
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
    Log::Clear();
    RunFor(1);
    EXPECT_TRUE(Log::Lines().empty());
}

Routine StopsItself(Probe* p) {
    p->Note("s0");
    co_await NextFrame();
    // Stops the routine that is running right now. It cannot be cut off in mid-step, so s1 is
    // still written and s2 is not.
    p->StopAllRoutines();
    p->Note("s1");  // runs on to its next wait
    co_await NextFrame();
    p->Note("s2");
}

TEST_F(SchedulerTest, ARoutineThatStopsItsOwnersRoutinesEndsAtItsNextWait) {
    Probe* a = ProbeOf("A");
    a->StartRoutine(StopsItself(a));
    // The stop comes one frame in, before the first 0.1 s wait is over, so this second routine
    // never ticks.
    a->StartRoutine(Forever(a));
    RunFor(0.5);
    EXPECT_THAT(JournalWith("s1"), ElementsAre("A.s1"));
    EXPECT_THAT(JournalWith("s2"), IsEmpty());
    EXPECT_THAT(JournalWith("tick"), IsEmpty());
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
}

}  // namespace
}  // namespace bm::test
