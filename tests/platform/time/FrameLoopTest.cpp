/*
 * Drives the frame loop with chosen frame lengths and checks the order of its steps, the number of
 * fixed steps and the clocks. Components, a routine, a tween and an engine system all write into
 * one shared journal, so a single comparison shows how their work interleaves. Step sets the frame
 * length while Time::timeScale scales it, and Probe::react lets a test act from inside a hook. The
 * world holds a pointer to the fixture's system, so the system is taken out again before the
 * fixture goes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/Probe.h"
#include "platform/time/Routine.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Tween.h"

namespace bm::test {
namespace {

using ::testing::ElementsAre;

// Writes the engine's own steps into the journal, as the physics, input and drawing systems see them.
struct JournalSystem : EngineSystem {
    void PollInput() override { Journal().push_back("system.PollInput"); }
    // The physics step gets the fixed 0.02 s, never the length of the frame.
    void PhysicsStep(float dt) override {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        Journal().push_back("system.PhysicsStep");
    }
    void Draw() override { Journal().push_back("system.Draw"); }
    void FrameEnded() override { Journal().push_back("system.FrameEnded"); }
};

// Suspends at once when started, so the note falls into the routine step of the following frame.
Routine NoteNextFrame(Probe* p) {
    co_await NextFrame();
    p->Note("routine");
}

// Hooks declared out of the registry's sight (private) and hooks inherited from a base component
// must still be called: the frame loop skips only the hooks a type leaves empty.
class Hidden : public Component {
public:
    // The hooks add 1, 10 and 100, so each decimal digit counts one hook and a single number tells
    // which of them ran.
    int calls = 0;

private:
    void FixedStep() override { ++calls; }
    void Frame() override { calls += 10; }
    void LateFrame() override { calls += 100; }
};
class Counter : public Component {
public:
    int frames = 0;
    void Frame() override { ++frames; }
};
// Declares no hook of its own, so Frame reaches it only through Counter.
class CounterKind : public Counter {};

class FrameLoopTest : public ProbeTest {
protected:
    void TearDown() override {
        World::Get().RemoveSystem(&system_);
        ProbeTest::TearDown();
    }
    JournalSystem system_;
};

TEST_F(FrameLoopTest, OneFrameRunsItsStepsInTheEnginesOrder) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "New", "active": false, "components": [{"type": "Probe"}]},
        {"name": "Doomed", "components": [{"type": "Probe"}]}]})");
    // Starts A and Doomed. New is inactive and therefore gets its Started only in the frame under
    // test.
    Step(1, 0.02f);
    Probe* a = ProbeOf("A");
    float tweened = 0;
    // Set up, at the end of a frame, one piece of each kind of deferred work for the next frame.
    a->CallLater("Ping", 0);
    a->StartRoutine(NoteNextFrame(a));
    Tweens::Float(
        a, [&] { return tweened; },
        [&](const float& v) {
            tweened = v;
            Journal().push_back("A.tween");
        },
        1, 10);
    Find("New")->SetActive(true);
    // Destroys Doomed from A's LateFrame, before Doomed's own turn. Doomed still gets its
    // LateFrame, because the removal waits until after drawing.
    Probe::react = [](Probe& p, std::string_view hook) {
        if (p.gameObject()->name == "A" && hook == "LateFrame") Destroy(World::Get().FindPath("Doomed"));
    };
    Probe::noteFixedStep = true;
    World::Get().AddSystem(&system_);
    // Cleared last, so the journal holds nothing but the one frame that follows.
    Journal().clear();

    Step(1, 0.02f);  // exactly one fixed step; hooks go in creation order, so New comes last
    // New has no FixedStep here because objects are started after the fixed steps of the frame,
    // yet it takes part in Frame and LateFrame straight away.
    EXPECT_THAT(Journal(), ElementsAre("system.PollInput",                                          // 1
                                       "A.FixedStep", "Doomed.FixedStep", "system.PhysicsStep",     // 3
                                       "New.Started",                                               // 4
                                       "A.Frame", "Doomed.Frame", "New.Frame",                      // 5
                                       "A.Ping", "A.routine",                                       // 6
                                       "A.tween",                                                   // 7
                                       "A.LateFrame", "Doomed.LateFrame", "New.LateFrame",          // 8
                                       "system.Draw",                                               // 9
                                       "Doomed.Disabled", "Doomed.Removed", "system.FrameEnded"));  // 10
}

TEST_F(FrameLoopTest, HooksRunWhetherDeclaredPrivatelyOrInherited) {
    // The static initialiser registers the types once per process, even if the test is repeated.
    static bool registered = [] {
        TypeRegistry::Register<Hidden>("Hidden");
        TypeRegistry::Register<Counter>("Counter");
        TypeRegistry::Register<CounterKind, Counter>("CounterKind");
        return true;
    }();
    (void)registered;
    LoadScene(
        R"({"scene": "S", "objects": [{"name": "A", "components": [{"type": "Hidden"}, {"type": "CounterKind"}]}]})");
    // The first frame starts them before Frame and LateFrame (its fixed step came first); the
    // second runs all three.
    Step(2, 0.02f);
    EXPECT_EQ(Find("A")->Find<Hidden>()->calls, 110 + 111);
    EXPECT_EQ(Find("A")->Find<CounterKind>()->frames, 2);
}

// The expected count is frames * dt * timeScale / 0.02, with dt cut to 1/3 s. For example, 120
// frames of 1/60 s at half speed make 1 s of game time, which is 50 steps.
struct FixedCase {
    float dt;
    float timeScale;
    int frames;
    int fixedSteps;
};

TEST_F(FrameLoopTest, FixedStepsFollowTheScaledTimeAndStopInPause) {
    // At 0.05 s a frame is worth two and a half steps, so four frames reach 10 only if the
    // remainder is carried over.
    const FixedCase cases[] = {
        {1.0f / 60, 1.0f, 60, 50}, {0.02f, 1.0f, 10, 10},    {1.0f / 60, 0.5f, 120, 50}, {1.0f / 60, 2.0f, 30, 50},
        {0.05f, 1.0f, 4, 10},      {1.0f / 60, 0.0f, 60, 0}, {0.5f, 1.0f, 3, 50},  // long frames count 1/3 s each
    };
    LoadScene(R"({"scene": "S", "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Step();  // started
    Probe::noteFixedStep = true;
    for (const FixedCase& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + " scale " + std::to_string(c.timeScale));
        // Each case begins with a reset loop, so its count does not depend on the case before it.
        FrameLoop::Get().Reset();
        Time::timeScale = c.timeScale;
        std::vector<float> stepDeltas;
        // Inside a fixed step, frameTime reads the step length whatever the frame length and scale
        // are.
        Probe::react = [&](Probe&, std::string_view hook) {
            if (hook == "FixedStep") {
                EXPECT_TRUE(Time::inFixedStep);
                stepDeltas.push_back(Time::frameTime);
            }
        };
        Step(c.frames, c.dt);
        EXPECT_EQ(static_cast<int>(stepDeltas.size()), c.fixedSteps);
        for (float d : stepDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
        EXPECT_FALSE(Time::inFixedStep);
    }
}

TEST_F(FrameLoopTest, ClocksCountScaledAndUnscaledTimeWithLongFramesCut) {
    LoadScene(R"({"scene": "S", "objects": []})");
    Time::timeScale = 0.5f;
    // Ten frames of 0.1 s make 1.0 s unscaled and, at half speed, 0.5 s scaled.
    Step(10, 0.1f);
    EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-5);
    EXPECT_NEAR(Time::time, 0.5, 1e-5);
    EXPECT_FLOAT_EQ(Time::frameTime, 0.05f);
    EXPECT_EQ(Time::frameCount, 10);
    // The 2 s frame counts as 1/3 s unscaled, which adds only 1/6 s to the scaled clock.
    Step(1, 2.0f);
    EXPECT_FLOAT_EQ(Time::unscaledFrameTime, 1.0f / 3.0f);
    EXPECT_NEAR(Time::unscaledTime, 1.0 + 1.0 / 3.0, 1e-5);
    // In pause the scaled clock stands still and frameTime is 0, while the unscaled frame time
    // goes on.
    Time::timeScale = 0;
    Step(5, 0.1f);
    EXPECT_NEAR(Time::time, 0.5 + 1.0 / 6.0, 1e-5);
    EXPECT_FLOAT_EQ(Time::frameTime, 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledFrameTime, 0.1f);
}

}  // namespace
}  // namespace bm::test
