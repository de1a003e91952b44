/*
 * Loads small scenes whose Button holds an event list, fires it and reads the outcome from the
 * probes' shared journal, their counters and the log. Entries find their targets by path and run
 * one after another inside Fire, so effects are checked right after it, with no frame between.
 * Destroying is the exception: it takes a Step to finish, which is why the second test steps
 * before it fires at a missing target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../../support/Probe.h"

namespace bm::test {
namespace {

using ::testing::ElementsAre;

class EventListTest : public ProbeTest {};

TEST_F(EventListTest, FiringCallsEveryEntryInOrderBeforeItReturns) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Button", "components": [{"type": "Probe", "onFire": [
            {"target": "Panel/Score", "component": "Probe", "call": "SetValue", "arg": 3},
            {"target": "Panel", "component": "Probe", "call": "Ping"},
            {"target": "Panel/Score", "component": "Probe", "call": "SetValue", "arg": "4.5"},
            {"target": "Hint", "component": "GameObject", "call": "SetActive", "arg": true},
            {"target": "Panel", "component": "GameObject", "call": "SetActive", "arg": false},
            {"target": "Button", "component": "GameObject", "call": "Destroy"}]}]},
        {"name": "Panel", "components": [{"type": "Probe"}], "children": [{"name": "Score", "components": [{"type": "Probe"}]}]},
        {"name": "Hint", "active": false, "components": [{"type": "Probe"}]}]})");
    Step();
    // Loading and the first frame write journal lines of their own; clearing here leaves only what
    // Fire causes.
    Journal().clear();
    int listened = 0;
    Probe* button = ProbeOf("Button");
    button->onFire.Listen([&] { ++listened; });
    button->Fire();
    // Hint was loaded inactive, so its Created comes only now, with its activation. Switching
    // Panel off also disables its child Score, parent first.
    EXPECT_THAT(Journal(), ElementsAre("Score.SetValue", "Panel.Ping", "Score.SetValue", "Hint.Created", "Hint.Enabled",
                                       "Panel.Disabled", "Score.Disabled"));
    EXPECT_EQ(listened, 1);
    // The last SetValue wins, its text "4.5" turned into a number.
    EXPECT_EQ(ProbeOf("Panel/Score")->value, 4.5f);
    EXPECT_TRUE(button->gameObject()->DestroyRequested());
    // Six entries from the scene and the one added by Listen.
    EXPECT_EQ(button->onFire.Count(), 7u);
}

TEST_F(EventListTest, AnEntryWhoseTargetIsGoneIsSkippedWithALogLine) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Button", "components": [{"type": "Probe", "onFire": [
            {"target": "Crate", "component": "Probe", "call": "Ping"},
            {"target": "Panel", "component": "Probe", "call": "Ping"}]}]},
        {"name": "Crate", "components": [{"type": "Probe"}]},
        {"name": "Panel", "components": [{"type": "Probe"}]}]})");
    Destroy(Find("Crate"));
    Step();
    Log::Clear();
    ProbeOf("Button")->Fire();
    EXPECT_EQ(ProbeOf("Panel")->pings, 1);
    EXPECT_TRUE(Log::Contains("Probe.Ping: the target is gone"));
    // A target that lost the component: also skipped, also logged.
    Destroy(ProbeOf("Panel"));
    Step();
    Log::Clear();
    ProbeOf("Button")->Fire();
    EXPECT_TRUE(Log::Contains("\"Panel\" has no Probe"));
}

}  // namespace
}  // namespace bm::test
