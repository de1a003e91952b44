// An empty reference ends the call it was used in, wherever the engine called into the game: it
// is logged once with the component, the operation and the object, the rest of that call does not
// run, and the next call goes on as usual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../support/Probe.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/time/Tween.h"

namespace bm::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

class DispatchTest : public ProbeTest {
protected:
    // A and B are probes; A's list fires A.Ping, then B.Ping. A's `peer` is never set.
    void LoadPair() {
        LoadScene(R"({"scene": "S", "objects": [
            {"name": "A", "components": [{"type": "Probe", "onFire": [
                {"target": "A", "component": "Probe", "call": "Ping"},
                {"target": "B", "component": "Probe", "call": "Ping"}]}]},
            {"name": "B", "components": [{"type": "Probe"}]}]})");
    }
    static long Lines(const std::string& text) {
        long n = 0;
        for (auto& l : Log::Lines()) n += l.message.find(text) != std::string::npos;
        return n;
    }
    static constexpr const char* kNull = "null reference: a bm::test::Probe handle was used";
};

TEST_F(DispatchTest, AnEmptyReferenceEndsOnlyTheCallItWasUsedIn) {
    struct Case {
        const char* hook;   // the probe entry on A whose reaction uses the empty reference
        const char* ended;  // what the log line says ended
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Created", "Probe.Created on A", [this] { LoadPair(); }},
        {"Started", "Probe.Started on A", [this] { LoadPair(), Step(); }},
        {"Frame", "Probe.Frame on A", [this] { LoadPair(), Step(); }},
        {"LateFrame", "Probe.LateFrame on A", [this] { LoadPair(), Step(); }},
        {"Disabled", "Probe.Disabled on A",
         [this] { LoadPair(), Find("A")->SetActive(false), Find("B")->SetActive(false); }},
        {"Ping", "Probe.Ping on A", [this] { LoadPair(), ProbeOf("A")->Fire(); }},  // event list
        {"Ping", "Probe.Ping on A",                                                 // a call by name later
         [this] {
             LoadPair();
             ProbeOf("A")->CallLater("Ping", 0);
             ProbeOf("B")->CallLater("Ping", 0);
             Step(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + ": " + c.ended);
        Journal().clear();
        Log::Clear();
        Probe::react = [&c](Probe& p, std::string_view what) {
            if (p.gameObject()->name != "A" || what != c.hook) return;
            p.peer->Ping();  // empty: ends this call here
            Journal().push_back("A.after");
        };
        c.run();
        Probe::react = nullptr;
        EXPECT_THAT(Journal(), Contains(std::string("A.") + c.hook));
        EXPECT_THAT(Journal(), Not(Contains("A.after"))) << "nothing after the use runs";
        EXPECT_THAT(Journal(), Contains(std::string("B.") + c.hook)) << "the next call still runs";
        EXPECT_EQ(Lines(kNull), Lines(std::string(c.ended) + " ended there"));
        EXPECT_GE(Lines(std::string(c.ended) + " ended there"), 1);
        const int framesBefore = ProbeOf("B") ? ProbeOf("B")->frames : 0;
        Step(2);
        if (ProbeOf("B") && Find("B")->activeInTree()) {
            EXPECT_GT(ProbeOf("B")->frames, framesBefore) << "frames go on";
        }
    }
}

// Routines for the routine test: the child waits a frame (or not) and then uses the empty reference.
Routine Child(Probe* p, bool waitFirst) {
    if (waitFirst) co_await NextFrame{};
    Journal().push_back("child.before");
    p->peer->Ping();
    Journal().push_back("child.after");
}
Routine Parent(Probe* p, bool waitFirst) {
    Journal().push_back("parent.before");
    co_await Child(p, waitFirst);
    Journal().push_back("parent.after");
}

TEST_F(DispatchTest, AnEmptyReferenceEndsTheRoutineAndTheRoutinesAwaitingIt) {
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "after a wait" : "before the first wait");
        Journal().clear();
        Log::Clear();
        LoadPair();
        Step();
        Probe* a = ProbeOf("A");
        a->StartRoutine(Parent(a, waitFirst));
        Step(3);
        EXPECT_THAT(Journal(), Contains("child.before"));
        EXPECT_THAT(Journal(), Not(Contains("child.after")));
        EXPECT_THAT(Journal(), Not(Contains("parent.after"))) << "the awaiting routine ends with it";
        EXPECT_EQ(Lines(kNull), 1);
        EXPECT_EQ(Lines("a routine of Probe on A ended there"), 1);
        const int frames = a->frames;
        Step();
        EXPECT_GT(a->frames, frames) << "its owner goes on";
    }
}

TEST_F(DispatchTest, AnEmptyReferenceInATweensCompletionEndsOnlyThatCompletion) {
    LoadPair();
    Step();
    Probe* a = ProbeOf("A");
    bool after = false, other = false;
    Tweens::Move(a->transform(), {1, 0, 0}, 0.1f).OnComplete([&] {
        a->peer->Ping();
        after = true;
    });
    Tweens::Move(ProbeOf("B")->transform(), {1, 0, 0}, 0.1f).OnComplete([&] { other = true; });
    RunFor(0.3);
    EXPECT_FALSE(after);
    EXPECT_TRUE(other);
    EXPECT_EQ(Lines("a tween's completion ended there"), 1);
    EXPECT_NEAR(a->transform()->position().x, 1, 1e-5) << "the tween itself arrived";
}

}  // namespace
}  // namespace bm::test
