/*
 * Follows scene changes through SceneManager: when a requested scene replaces the current one, how
 * a background load waits, what survives, and what happens when a load fails. Scenes are listed in
 * build.json and read from a temp content folder, and deferred requests take effect during Step(),
 * not at the call. The tests compare the journal of probe hooks with exact lists, so order within
 * a frame matters, and the frame counts include the one step made by SetUp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../support/Probe.h"
#include "platform/core/SceneManager.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A content folder of its own: a build order of three scenes, the last one damaged.
class SceneManagerTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        root_ = fs::temp_directory_path() / ("bm-content-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "scenes");
        Write("build.json", R"({"scenes": ["One", "Two", "Broken"]})");
        Write("scenes/One.scene.json", R"({"scene": "One", "objects": [
            {"name": "A", "components": [{"type": "Probe"}]},
            {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "B1", "components": [{"type": "Probe"}]}]}]})");
        Write("scenes/Two.scene.json", R"({"scene": "Two", "objects": [
            {"name": "C", "components": [{"type": "Probe"}]}]})");
        Write("scenes/Broken.scene.json",
              R"({"scene": "Broken", "objects": [{"name": "D", "components": [{"type": "Nope"}]}]})");
        // The root has to be set before the build order is read from it, and the order before a
        // scene can be loaded by name.
        SceneManager::Get().SetContentRoot(root_.string());
        ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow("One"));
        // Gets "Started" and the first frame out of the way, so journals in the tests begin with
        // "Frame" and the frame counters at 1.
        Step();
        Journal().clear();
    }
    void TearDown() override {
        ProbeTest::TearDown();
        fs::remove_all(root_);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    std::string Active() const {
        Scene* s = SceneManager::Get().ActiveScene();
        return s ? s->name() : "";
    }
    fs::path root_;
};

TEST_F(SceneManagerTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrameAfterRemovals) {
    EXPECT_EQ(SceneManager::Get().CurrentIndex(), 0);
    // Both calls come in the middle of a frame and both are deferred: B1 still gets its Frame and
    // LateFrame, and C does not exist yet when A's LateFrame looks for it.
    Probe::react = [](Probe& p, std::string_view hook) {
        if (p.gameObject()->name == "A" && hook == "Frame") {
            SceneManager::Get().LoadScene("Two");
            Destroy(World::Get().FindPath("B/B1"));
        }
        if (p.gameObject()->name == "A" && hook == "LateFrame") {
            EXPECT_EQ(World::Get().FindPath("C"), nullptr);
        }
    };
    Step();
    EXPECT_THAT(Journal(), ElementsAre("A.Frame", "B.Frame", "B1.Frame", "A.LateFrame", "B.LateFrame", "B1.LateFrame",
                                       "B1.Disabled", "B1.Removed",                           // removals
                                       "A.Disabled", "A.Removed", "B.Disabled", "B.Removed",  // unload, root by root
                                       "C.Created", "C.Enabled"));                            // the new scene
    EXPECT_EQ(Active(), "Two");
    EXPECT_EQ(SceneManager::Get().CurrentIndex(), 1);
    EXPECT_EQ(World::Get().FindPath("A"), nullptr);
    // The hook is static and not tied to one object, so it would also act on the A that comes back
    // when "One" is loaded again below.
    Probe::react = nullptr;
    Journal().clear();
    // A new scene is created and enabled at the end of one frame but started only in the next.
    Step();
    EXPECT_THAT(Journal(), ElementsAre("C.Started", "C.Frame", "C.LateFrame"));
    SceneManager::Get().LoadScene(0);
    Step();
    EXPECT_EQ(Active(), "One");
    EXPECT_EQ(SceneManager::Get().CurrentIndex(), 0);
}

TEST_F(SceneManagerTest, ABackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = SceneManager::Get().LoadInBackground("Two");
    op->activationAllowed = false;
    EXPECT_LT(op->progress, 0.9f);
    EXPECT_FALSE(op->finished);
    // Many steps show that 0.9 is a real hold and not a slow climb. With the step from SetUp, A
    // reaches 1 + 30 = 31 frames.
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_FLOAT_EQ(op->progress, 0.9f);
        EXPECT_FALSE(op->finished);
    }
    // Loaded but held back: the old scene runs on, the new one has not begun.
    EXPECT_EQ(Active(), "One");
    EXPECT_EQ(ProbeOf("A")->frames, 31);
    EXPECT_THAT(JournalOf("C"), IsEmpty());
    EXPECT_EQ(World::Get().FindPath("C"), nullptr);

    op->activationAllowed = true;
    Journal().clear();
    Step();
    EXPECT_TRUE(op->finished);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(Active(), "Two");
    // The old scene gets its full last frame before it is unloaded; the new one is created in that
    // same step.
    EXPECT_THAT(JournalOf("A"), ElementsAre("Frame", "LateFrame", "Disabled", "Removed"));
    EXPECT_THAT(JournalOf("C"), ElementsAre("Created", "Enabled"));
}

TEST_F(SceneManagerTest, ABackgroundLoadAllowedFromTheStartActivatesWithinTwoFrames) {
    auto op = SceneManager::Get().LoadInBackground("Two");
    // The first step only reads the scene and reaches 0.9; the switch comes with the second, even
    // though nothing holds it back.
    Step();
    EXPECT_EQ(Active(), "One");
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    Step();
    EXPECT_TRUE(op->finished);
    EXPECT_EQ(Active(), "Two");
}

TEST_F(SceneManagerTest, AKeptObjectSurvivesLoads) {
    Ref<GameObject> b1(World::Get().FindPath("B/B1"));
    World::Get().DontDestroyOnLoad(b1.Get());  // keeps its whole root
    SceneManager::Get().LoadScene("Two");
    Step();
    auto op = SceneManager::Get().LoadInBackground("Two");
    // With the step before it, this makes three frames. B and B1 each log Frame and LateFrame in
    // every one, hence 6 entries.
    Step(2);
    ASSERT_TRUE(op->finished);
    EXPECT_TRUE(b1);
    EXPECT_EQ(Active(), "Two");
    // The current scene and the persistent one that now holds B.
    EXPECT_EQ(World::Get().Scenes().size(), 2u);
    EXPECT_EQ(World::Get().FindPath("B/B1"), b1.Get());
    EXPECT_EQ(b1->scene(), &World::Get().Persistent());
    // Nothing happened to it but its frames.
    for (const char* obj : {"B", "B1"}) {
        SCOPED_TRACE(obj);
        for (auto& e : JournalOf(obj)) EXPECT_TRUE(e == "Frame" || e == "LateFrame") << e;
        EXPECT_EQ(JournalOf(obj).size(), 6u);
    }
    EXPECT_THAT(JournalOf("A"), ElementsAre("Frame", "LateFrame", "Disabled", "Removed"));
    // Loading "Two" over itself is a real reload: the first C is disabled and removed, and a
    // second C is created and enabled.
    EXPECT_THAT(JournalOf("C"), ElementsAre("Created", "Enabled", "Started", "Frame", "LateFrame", "Frame", "LateFrame",
                                            "Disabled", "Removed", "Created", "Enabled"));
}

TEST_F(SceneManagerTest, ABadBuildOrderFileIsAnErrorAndKeepsTheOrderItHad) {
    const char* texts[] = {
        R"({"scenes": ["One", "Two"], "version": 1e400})",
        R"({"scenes": ["One"], "scenes": ["Two"]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Write("build.json", text);
        Log::Clear();
        EXPECT_FALSE(SceneManager::Get().LoadBuildOrder());
        EXPECT_TRUE(Log::Contains((root_ / "build.json").string() + ": bad JSON"));
        // Neither bad text lists "Broken", so finding it still at index 2 proves that the old
        // order was kept.
        EXPECT_EQ(SceneManager::Get().BuildIndexOf("Broken"), 2);
    }
}

TEST_F(SceneManagerTest, AFailedLoadKeepsTheCurrentScene) {
    SceneManager::Get().LoadScene("Broken");
    Step();
    EXPECT_EQ(Active(), "One");
    EXPECT_TRUE(Log::Contains("Broken.scene.json: D: components[0].type"));
    SceneManager::Get().LoadScene("Nowhere");
    Step();
    EXPECT_EQ(Active(), "One");
    EXPECT_TRUE(Log::Contains("\"Nowhere\" is not in the build order"));
    auto op = SceneManager::Get().LoadInBackground("Broken");
    // Failure is reported through `failed` alone; `finished` stays false, so code waiting only for
    // `finished` would wait forever.
    Step(3);
    EXPECT_TRUE(op->failed);
    EXPECT_FALSE(op->finished);
    EXPECT_EQ(Active(), "One");
    // One step in SetUp and 1 + 1 + 3 here make 6: A ran on through all three failures.
    EXPECT_EQ(ProbeOf("A")->frames, 6);
    // A bad index is logged at the call itself, without a Step.
    SceneManager::Get().LoadScene(7);
    EXPECT_TRUE(Log::Contains("no scene at build index 7"));
}

}  // namespace
}  // namespace bm::test
