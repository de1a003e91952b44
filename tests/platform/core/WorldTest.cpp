/*
 * Runs small JSON scenes through the frame loop one Step at a time and checks what the world does
 * to their objects, mainly through the hooks that Probe components write to a shared journal. A
 * test typically loads a scene, clears the journal so that just the next act is recorded, acts,
 * and compares the entries in order. Probe::react lets a test run code inside a hook, which is how
 * destroying and cloning in mid-frame are tried. World::Get() is one world shared by the tests, so
 * a service installed in it has to be put back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../support/Probe.h"
#include "platform/core/DeferredWork.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/time/Scheduler.h"

namespace bm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Strings = std::vector<std::string>;

// Gives the position of the first match, or v.size() when e is absent. Used as IndexOf(x) <
// IndexOf(y), a missing x fails the check, while a missing y counts as coming after everything.
size_t IndexOf(const Strings& v, const std::string& e) {
    return static_cast<size_t>(std::find(v.begin(), v.end(), e) - v.begin());
}

// Gives these tests a suite name of their own; hooks, journal and lookups come from ProbeTest.
class WorldTest : public ProbeTest {};

// ---------------------------------------------------------------------------------------------
// Lifecycle

constexpr const char* kTree = R"({"scene": "Life", "objects": [
    {"name": "A", "components": [{"type": "Probe"}], "children": [
        {"name": "A1", "components": [{"type": "Probe"}], "children": [
            {"name": "A11", "components": [{"type": "Probe"}]}]},
        {"name": "A2", "active": false, "components": [{"type": "Probe"}]}]},
    {"name": "B", "components": [{"type": "Probe"}, {"type": "Probe"}]},
    {"name": "C", "active": false, "components": [{"type": "Probe"}], "children": [
        {"name": "C1", "components": [{"type": "Probe"}]}]}]})";

// Enabled follows each Created directly, before the next component is created, so the expected
// list is made of pairs and not of two passes over the tree. B carries two probes, so its pair
// appears twice under the same name.
TEST_F(WorldTest, SceneLoadCreatesAndEnablesActiveObjectsInFileOrderDepthFirstBeforeAnyStarted) {
    LoadScene(kTree);
    EXPECT_THAT(Journal(), ElementsAre("A.Created", "A.Enabled", "A1.Created", "A1.Enabled", "A11.Created",
                                       "A11.Enabled", "B.Created", "B.Enabled", "B.Created", "B.Enabled"));
    // Emptied so that the entries below come from the frame alone. Started belongs to that first
    // Step and is absent from the list taken after loading.
    Journal().clear();
    Step();
    EXPECT_THAT(JournalWith("Started"),
                ElementsAre("A.Started", "A1.Started", "A11.Started", "B.Started", "B.Started"));
    // Every Started of the frame comes before the first Frame.
    Strings j = Journal();
    // B is the last active object in file order and A the first. B.Started ahead of A.Frame
    // therefore shows two passes over the tree; starting and running object by object would put
    // A.Frame first.
    EXPECT_LT(IndexOf(j, "B.Started"), IndexOf(j, "A.Frame"));
    // Inactive objects and the children of inactive objects get nothing.
    EXPECT_THAT(JournalOf("A2"), IsEmpty());
    EXPECT_THAT(JournalOf("C"), IsEmpty());
    // C1's own flag is on; it stays silent because its parent C is off.
    EXPECT_THAT(JournalOf("C1"), IsEmpty());
}

// Takes C, which is off in the file, through its first activation and then off and on again, to
// separate the hooks that come once from those that repeat.
TEST_F(WorldTest, AnInactiveObjectIsCreatedAtItsFirstActivationAndStartedOnce) {
    LoadScene(kTree);
    Step(2);
    Journal().clear();
    Find("C")->SetActive(true);
    // Created and Enabled at once, parent before child.
    EXPECT_THAT(Journal(), ElementsAre("C.Created", "C.Enabled", "C1.Created", "C1.Enabled"));
    Journal().clear();
    Step();
    // Activated between two frames, C gets its Started in the very next Step, ahead of its first
    // Frame.
    EXPECT_THAT(JournalOf("C"), ElementsAre("Started", "Frame", "LateFrame"));

    // Activity changes give Disabled and Enabled, never a second Created or Started.
    Journal().clear();
    Find("C")->SetActive(false);
    EXPECT_THAT(Journal(), ElementsAre("C.Disabled", "C1.Disabled"));
    Step();
    Find("C")->SetActive(true);
    Step();
    EXPECT_THAT(JournalOf("C1"), ElementsAre("Disabled", "Enabled", "Frame", "LateFrame"));
    // One Frame in the Step after the first activation, none in the Step while C was off, one
    // after it came back: 2.
    EXPECT_EQ(ProbeOf("C")->frames, 2);

    // A child activated under an inactive parent waits for the parent.
    Journal().clear();
    Find("A/A2")->SetActive(true);
    EXPECT_THAT(JournalOf("A2"), ElementsAre("Created", "Enabled"));
    Find("A")->SetActive(false);
    Find("A/A2")->SetActive(false);
    Find("A/A2")->SetActive(true);
    // The single Disabled comes from switching off A. Turning A2 off and on afterwards changes its
    // own flag, but under an inactive parent its state in the tree stays off, so no hook runs.
    EXPECT_THAT(JournalOf("A2"), ElementsAre("Created", "Enabled", "Disabled"));
    EXPECT_FALSE(Find("A/A2")->activeInTree());
    // active() reads the object's own flag, activeInTree() also counts its ancestors; here the two
    // differ because A is still off.
    EXPECT_TRUE(Find("A/A2")->active());
}

// Created needs an active object, while Enabled and Started also need the component's own flag.
// Two Steps pass first, to show that waiting alone does not start a disabled component.
TEST_F(WorldTest, ADisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false}]}]})");
    Step(2);
    EXPECT_THAT(JournalOf("A"), ElementsAre("Created"));
    Probe* p = ProbeOf("A");
    p->SetEnabled(true);
    EXPECT_THAT(JournalOf("A"), ElementsAre("Created", "Enabled"));
    Step();
    EXPECT_THAT(JournalOf("A"), ElementsAre("Created", "Enabled", "Started", "Frame", "LateFrame"));
    p->SetEnabled(false);
    Step();
    // Disabled comes from SetEnabled itself; the Step after it adds neither a Frame nor a
    // LateFrame.
    EXPECT_THAT(JournalOf("A"), ElementsAre("Created", "Enabled", "Started", "Frame", "LateFrame", "Disabled"));
}

// Add runs Created and Enabled before it returns when the object is active, and leaves Started to
// the next Step. On the inactive object it runs no hook, then or in the following Step.
TEST_F(WorldTest, AComponentAddedToALiveObjectIsCreatedAtOnceAndStartedBeforeItsFirstFrame) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "A"}, {"name": "Off", "active": false}]})");
    Step();
    Find("A")->Add<Probe>();
    EXPECT_THAT(JournalOf("A"), ElementsAre("Created", "Enabled"));
    Find("Off")->Add<Probe>();
    EXPECT_THAT(JournalOf("Off"), IsEmpty());
    Step();
    EXPECT_THAT(JournalOf("A"), ElementsAre("Created", "Enabled", "Started", "Frame", "LateFrame"));
    EXPECT_THAT(JournalOf("Off"), IsEmpty());
}

// M's own active flag is not touched here. Moving it changes its state in the tree, and Reparent
// itself runs the matching hook, with no Step in between.
TEST_F(WorldTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "Off", "active": false},
        {"name": "M", "components": [{"type": "Probe"}]}]})");
    Step();
    Journal().clear();
    Transform* m = Find("M")->transform();
    m->Reparent(Find("Off")->transform());
    EXPECT_THAT(Journal(), ElementsAre("M.Disabled"));
    EXPECT_FALSE(m->gameObject()->activeInTree());
    m->Reparent(nullptr);
    EXPECT_THAT(Journal(), ElementsAre("M.Disabled", "M.Enabled"));
    EXPECT_TRUE(m->gameObject()->activeInTree());
}

// ---------------------------------------------------------------------------------------------
// Deferred destroy

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameThenDisabledAndRemovedThroughTheSubtree) {
    LoadScene(kTree);
    Step();
    // A Ref turns false once its object is gone, so the test can ask about removed objects; a
    // plain pointer kept across the Step would dangle.
    Ref<GameObject> a(Find("A"));
    Ref<Probe> a11(ProbeOf("A/A1/A11"));
    Probe::react = [&](Probe& p, std::string_view hook) {
        if (hook == "Frame" && p.gameObject()->name == "A") {
            // Called from A's own Frame, so the object asked to go is the one whose hook is still
            // running.
            Destroy(p.gameObject());
            Destroy(p.gameObject());  // twice is once
        }
        // Still there for the rest of the frame.
        if (hook == "LateFrame" && p.gameObject()->name == "A11") {
            EXPECT_TRUE(a);
        }
    };
    Journal().clear();
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(a11);
    EXPECT_EQ(Find("A"), nullptr);
    // The whole frame ran for the doomed objects; removal came last, Disabled for all before Removed.
    Strings tail(Journal().end() - 6, Journal().end());
    // Six entries are the three created probes, A, A1 and A11, times the two hooks. The order is
    // parent before child within each pass, and the second pass begins after the first has reached
    // the whole subtree.
    EXPECT_THAT(tail,
                ElementsAre("A.Disabled", "A1.Disabled", "A11.Disabled", "A.Removed", "A1.Removed", "A11.Removed"));
    EXPECT_LT(IndexOf(Journal(), "A11.LateFrame"), IndexOf(Journal(), "A.Disabled"));
    EXPECT_LT(IndexOf(Journal(), "B.LateFrame"), IndexOf(Journal(), "A.Disabled"));
    // The inactive child was never created: nothing to remove.
    EXPECT_THAT(JournalOf("A2"), IsEmpty());
    Journal().clear();
    Step();
    EXPECT_THAT(JournalOf("A"), IsEmpty());
}

TEST_F(WorldTest, DestroyingAComponentLeavesItsObject) {
    LoadScene(kTree);
    Step();
    GameObject* b = Find("B");
    // B has two probes. Find gives the first one here, and after Destroy it passes over that one,
    // although the Ref still holds it until the Step ends.
    Ref<Probe> first(b->Find<Probe>());
    Destroy(first.Get());
    EXPECT_TRUE(first);
    // A component being destroyed is no longer found.
    EXPECT_NE(b->Find<Probe>(), first.Get());
    Journal().clear();
    Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(b->FindAll<Probe>().size(), 1u);
    EXPECT_EQ(b->components().size(), 2u);  // the transform and the other probe
    EXPECT_EQ(Journal().back(), "B.Removed");
    // A transform cannot go on its own.
    Destroy(b->transform());
    // The refused request must also leave nothing queued, so a full frame runs before the
    // transform is looked up again.
    Step();
    EXPECT_NE(b->transform(), nullptr);
    EXPECT_TRUE(Log::Contains("cannot be destroyed on its own"));
}

TEST_F(WorldTest, DestroyFromInsideHooksIsSafe) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "B1", "components": [{"type": "Probe"}]}]},
        {"name": "C", "components": [{"type": "Probe"}]},
        {"name": "D", "components": [{"type": "Probe"}]}]})");
    Step();
    Ref<GameObject> b(Find("B")), b1(Find("B/B1")), c(Find("C")), d(Find("D"));
    // The reactions form a chain: A's Frame condemns B1 and B, B's Removed condemns C, and C's
    // Removed condemns D. The last two requests arrive while removal is already under way.
    Probe::react = [&](Probe& p, std::string_view hook) {
        const std::string& n = p.gameObject()->name;
        if (n == "A" && hook == "Frame") {
            Destroy(Find("B/B1"));  // a child first, then its parent
            Destroy(b.Get());
        }
        if (n == "B" && hook == "Disabled") Destroy(p.gameObject());  // again, while being removed
        if (n == "B" && hook == "Removed") Destroy(c.Get());          // someone else, during removal
        if (n == "C" && hook == "Removed") {
            Destroy(d.Get());
            p.gameObject()->SetActive(false);  // changes on a dying object do no harm
        }
    };
    Journal().clear();
    Step();
    EXPECT_FALSE(b);
    EXPECT_FALSE(b1);
    EXPECT_FALSE(c);
    EXPECT_FALSE(d);
    // One Step clears the whole chain, so removal goes on until no request is left, including
    // those added by the hooks it runs. B1 goes before B because it was asked for first, and B
    // appears once in spite of the repeated request.
    EXPECT_THAT(JournalWith("Removed"), ElementsAre("B1.Removed", "B.Removed", "C.Removed", "D.Removed"));
    // B still had its whole frame before it went.
    EXPECT_THAT(JournalOf("B"), ElementsAre("Frame", "LateFrame", "Disabled", "Removed"));
    // Cleared before the next frame, since A's Frame would otherwise run the reaction again for
    // objects that are gone.
    Probe::react = nullptr;
    Step();
    // A ran in each of the three Steps and lost no frame to the removals around it.
    EXPECT_EQ(ProbeOf("A")->frames, 3);
}

TEST_F(WorldTest, AnObjectCreatedDuringAFrameStartsInTheNextFrameBeforeItsFirstFrame) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Step();
    bool once = false;
    Probe::react = [&](Probe& p, std::string_view hook) {
        if (hook == "Frame" && p.gameObject()->name == "A" && !once) {
            // Set so that A's Frame in the second Step below does not make another copy.
            once = true;
            GameObject* copy = World::Get().Clone(p.gameObject());
            copy->name = "Copy";
        }
    };
    Journal().clear();
    Step();
    // The copy was created inside A's Frame (with its original's name), and did not get a Frame yet.
    EXPECT_THAT(Journal(), ElementsAre("A.Frame", "A(Clone).Created", "A(Clone).Enabled", "A.LateFrame"));
    Journal().clear();
    Step();
    // The rename took effect after Clone had returned, so the journal knows the copy as Copy from
    // here on, and its first Started and Frame share one Step.
    EXPECT_THAT(JournalOf("Copy"), ElementsAre("Started", "Frame", "LateFrame"));
}

// ---------------------------------------------------------------------------------------------
// Deferred work

// Records what components and the world ask of the deferred work they were given.
struct RecordingWork : DeferredWork {
    Strings asked;
    // Notes the request and drops the delay; nothing is ever run from here, so Ping is not called
    // through this object.
    void Schedule(Component* c, const OpInfo* op, float) override {
        asked.push_back(Name(c) + ".Schedule " + op->name);
    }
    void Cancel(const Component* c, std::string_view n) override {
        asked.push_back(Name(c) + ".Cancel " + std::string(n));
    }
    // Answers true whatever was asked or cancelled. HasPendingCall giving true right after
    // CancelCalls then shows that the answer came from this object.
    bool IsScheduled(const Component*, std::string_view) const override { return true; }
    // The routine is not moved from, so it stays with the caller, which remains responsible for
    // it.
    void StartRoutine(Component* c, Routine&&) override { asked.push_back(Name(c) + ".StartRoutine"); }
    void StopRoutines(const Component* c) override { asked.push_back(Name(c) + ".StopRoutines"); }
    static std::string Name(const Component* c) { return c->gameObject()->name + "/" + c->TypeName(); }
};

// A coroutine with a single wait, just enough to have something to hand to StartRoutine.
Routine Idle() { co_await NextFrame(); }

TEST_F(WorldTest, ComponentsAndTheWorldReachDeferredWorkOnlyThroughTheOneInstalled) {
    LoadScene(kTree);
    Step();
    RecordingWork work;
    // The world keeps a pointer to a local object, so it has to be replaced before the test
    // returns.
    World::Get().SetDeferredWork(&work);
    Probe* a1 = ProbeOf("A/A1");
    a1->CallLater("Ping", 1);
    a1->CancelCalls("Ping");
    EXPECT_TRUE(a1->HasPendingCall("Ping"));
    a1->StartRoutine(Idle());
    Find("A/A1")->SetActive(false);  // deactivation ends the routines of the whole subtree
    // Every component on the deactivated objects is asked to stop, the transforms included, going
    // from A1 down to A11.
    EXPECT_THAT(work.asked, ElementsAre("A1/Probe.Schedule Ping", "A1/Probe.Cancel Ping", "A1/Probe.StartRoutine",
                                        "A1/Transform.StopRoutines", "A1/Probe.StopRoutines",
                                        "A11/Transform.StopRoutines", "A11/Probe.StopRoutines"));

    // With none installed, scheduling says so once per call and nothing is pending; an unstarted
    // routine is freed by its caller.
    World::Get().SetDeferredWork(nullptr);
    Probe* b = ProbeOf("B");
    b->CallLater("Ping", 0);
    b->StartRoutine(Idle());
    EXPECT_FALSE(b->HasPendingCall("Ping"));
    EXPECT_TRUE(Log::Contains("Probe.Ping: nothing runs scheduled calls"));
    EXPECT_TRUE(Log::Contains("Probe: nothing runs routines"));
    Find("B")->SetActive(false);
    // Puts the real scheduler back for the tests that follow. The Step then shows that the call
    // made while none was installed was dropped and not kept for later.
    World::Get().SetDeferredWork(&Scheduler::Get());
    Step();
    EXPECT_EQ(b->pings, 0);
}

// ---------------------------------------------------------------------------------------------
// Template copies

constexpr const char* kPen = R"({"scene": "Zoo",
  "objects": [
    {"name": "Keeper", "components": [{"type": "Probe"}]},
    {"name": "Spawner", "components": [{"type": "Probe", "other": {"template": "Pen"}}]},
    {"name": "Fence", "components": [
        {"type": "Probe", "value": 7, "other": {"ref": "Fence/Post"}, "peer": {"ref": "Keeper"},
         "onFire": [{"target": "Fence/Post", "component": "Probe", "call": "Ping"},
                    {"target": "Keeper", "component": "Probe", "call": "Ping"}]}],
     "children": [{"name": "Post", "components": [{"type": "Probe"}]}]}],
  "templates": {
    "Pen": {"name": "Pen", "position": [1, 0, 0], "components": [
        {"type": "Probe", "value": 3, "other": {"ref": "Pen/Gate"}, "peer": {"ref": "Pen/Gate", "component": "Probe"},
         "onFire": [{"target": "Pen/Gate", "component": "Probe", "call": "Ping"},
                    {"target": "Keeper", "component": "Probe", "call": "Ping"}]}],
      "children": [
        {"name": "Gate", "components": [{"type": "Probe", "other": {"ref": "Keeper"}, "peer": {"ref": "Pen", "component": "Probe"}}]},
        {"name": "Sign", "active": false, "components": [{"type": "Probe", "enabled": false}]}]}}})";

// Pen refers to its own Gate and to Keeper outside it, and Gate refers back to Pen. In a copy the
// inner references must lead to the copy's own parts, while those to Keeper stay as they are.
TEST_F(WorldTest, ACopyOfATemplatePointsAtItsOwnPartsAndKeepsOutsideReferences) {
    Scene* scene = LoadScene(kPen);
    ASSERT_NE(scene, nullptr);
    // A "template" reference gives the template object itself, not a copy of it.
    GameObject* tmpl = ProbeOf("Spawner")->other.Get();
    ASSERT_EQ(tmpl, scene->Template("Pen"));
    // A template lives outside the world: no hooks, not found.
    EXPECT_THAT(JournalOf("Pen"), IsEmpty());
    EXPECT_EQ(Find("Pen"), nullptr);

    // Two copies are made so that a reference leading into the other copy, or back into the
    // template, would show.
    GameObject* one = World::Get().Clone(tmpl);
    GameObject* two = World::Get().Clone(tmpl);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    for (GameObject* copy : {one, two}) {
        SCOPED_TRACE(copy == one ? "first copy" : "second copy");
        Probe* root = copy->Find<Probe>();
        GameObject* gate = copy->FindChild("Gate");
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(root->value, 3);
        EXPECT_EQ(root->other.Get(), gate);
        EXPECT_EQ(root->peer.Get(), gate->Find<Probe>());
        EXPECT_EQ(gate->Find<Probe>()->other.Get(), Find("Keeper"));
        EXPECT_EQ(gate->Find<Probe>()->peer.Get(), root);
        EXPECT_TRUE(copy->transform()->position() == Vector3(1, 0, 0));
        // Activity and enabled flags are copied.
        GameObject* sign = copy->FindChild("Sign");
        ASSERT_NE(sign, nullptr);
        EXPECT_FALSE(sign->active());
        EXPECT_FALSE(sign->Find<Probe>()->enabled());
    }
    // The copies' event lists reach the copies' parts.
    one->Find<Probe>()->Fire();
    // Pen's onFire list has two targets, its Gate and Keeper. One Fire on the first copy gives 1
    // ping to that copy's Gate and 1 to Keeper, and 0 to the Gates of the second copy and the
    // template.
    EXPECT_EQ(one->FindChild("Gate")->Find<Probe>()->pings, 1);
    EXPECT_EQ(two->FindChild("Gate")->Find<Probe>()->pings, 0);
    EXPECT_EQ(tmpl->FindChild("Gate")->Find<Probe>()->pings, 0);
    EXPECT_EQ(ProbeOf("Keeper")->pings, 1);
    // The template itself is untouched and still points at its own parts.
    EXPECT_EQ(tmpl->Find<Probe>()->other.Get(), tmpl->FindChild("Gate"));
}

// The same remapping with a live object as the source: Fence/Post lies inside the copied tree and
// is replaced, Keeper lies outside and is kept.
TEST_F(WorldTest, ACopyOfALiveObjectRemapsReferencesInsideItsTree) {
    LoadScene(kPen);
    GameObject* fence = Find("Fence");
    GameObject* copy = World::Get().Clone(fence);
    Probe* p = copy->Find<Probe>();
    EXPECT_EQ(p->value, 7);
    EXPECT_EQ(p->other.Get(), copy->FindChild("Post"));
    // The file names just the object Keeper for peer, with no component, and the reference still
    // resolves to the Probe on it.
    EXPECT_EQ(p->peer.Get(), ProbeOf("Keeper"));
    p->Fire();
    EXPECT_EQ(copy->FindChild("Post")->Find<Probe>()->pings, 1);
    EXPECT_EQ(ProbeOf("Fence/Post")->pings, 0);
    // The copy is a live root of the active scene, created at once.
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->scene(), World::Get().ActiveScene());
    EXPECT_THAT(JournalOf("Fence(Clone)"), ElementsAre("Created", "Enabled"));
}

// The path is read inside Created, so it shows where the copy hangs at that moment and not where
// it ends up later.
TEST_F(WorldTest, ACopyMadeUnderAParentIsPlacedThereBeforeItIsCreated) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Holder", "position": [5, 0, 0]},
        {"name": "Closed", "active": false}],
      "templates": {"T": {"name": "T", "position": [1, 0, 0], "components": [{"type": "Probe"}]}}})");
    std::vector<std::string> seen;
    Probe::react = [&](Probe& p, std::string_view hook) {
        if (hook == "Created") seen.push_back(p.gameObject()->Path());
    };
    GameObject* t = World::Get().ActiveScene()->Template("T");
    GameObject* inHolder = World::Get().Clone(t, Find("Holder")->transform());
    EXPECT_THAT(seen, ElementsAre("Holder/T(Clone)"));
    // The template's position is kept as the local one: 5 from Holder plus 1 from T gives 6 in the
    // world.
    EXPECT_TRUE(inHolder->transform()->position() == Vector3(6, 0, 0));

    // Under an inactive parent the copy waits for the parent's activation.
    GameObject* inClosed = World::Get().Clone(t, Find("Closed")->transform());
    EXPECT_EQ(inClosed->parent(), Find("Closed"));
    EXPECT_FALSE(inClosed->activeInTree());
    EXPECT_THAT(JournalOf("T(Clone)"), ElementsAre("Created", "Enabled"));  // only the first copy
    Find("Closed")->SetActive(true);
    EXPECT_THAT(seen, ElementsAre("Holder/T(Clone)", "Closed/T(Clone)"));
    // Both copies have the same name, so their entries share one list: the first pair is from
    // Holder's copy, the second from Closed's.
    EXPECT_THAT(JournalOf("T(Clone)"), ElementsAre("Created", "Enabled", "Created", "Enabled"));
}

// ---------------------------------------------------------------------------------------------
// Finding

TEST_F(WorldTest, FindsByPathNameTagAndTypeAcrossLoadedScenes) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Kept", "tag": "Player", "components": [{"type": "Probe"}]},
        {"name": "Box", "tag": "Crate", "children": [{"name": "Lid", "tag": "Crate", "components": [{"type": "Probe"}]}]},
        {"name": "Hidden", "tag": "Crate", "active": false, "components": [{"type": "Probe"}]}]})");
    // Moves Kept out of S into the persistent scene, so the lookups below have two scenes to
    // cover.
    World::Get().DontDestroyOnLoad(Find("Kept"));
    EXPECT_EQ(World::Get().Scenes().size(), 2u);
    EXPECT_EQ(Find("Kept")->scene(), &World::Get().Persistent());
    EXPECT_EQ(World::Get().FindByName("Lid"), Find("Box/Lid"));
    EXPECT_EQ(World::Get().FindByName("Hidden"), nullptr);  // active objects only
    EXPECT_EQ(World::Get().FindWithTag("Player"), Find("Kept"));
    // Box and its child Lid make 2; Hidden has the same tag but is inactive.
    EXPECT_EQ(World::Get().FindAllWithTag("Crate").size(), 2u);
    EXPECT_EQ(World::Get().FindAllInScenes<Probe>().size(), 2u);
    // The plain search finds the probes on Kept and Lid; passing true adds the inactive Hidden,
    // which makes 3.
    EXPECT_EQ(World::Get().FindAllInScenes<Probe>(true).size(), 3u);
    // Box has no Probe of its own, so the search has to go down to Lid.
    EXPECT_EQ(Find("Box")->FindInTree<Probe>(), ProbeOf("Box/Lid"));
    EXPECT_EQ(Find("Box/Lid")->FindByTypeName("Probe"), ProbeOf("Box/Lid"));
    EXPECT_EQ(Find("Box/Missing"), nullptr);
}

}  // namespace
}  // namespace bm::test
