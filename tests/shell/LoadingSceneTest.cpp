// The loading screen: at least 5 s behind the bars, the black cover, then the loaded scene 0.2 s later.
#include "../support/HeadlessTest.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "shell/LoadingScene.h"

namespace bm::test {
namespace {

// Runs the loading screen on a small content folder and measures it in game time. SetUp points the
// scene manager at that folder and TearDown points it back. Start opens the Loading scene and can
// change the level to load before the first frame runs. The tests then advance frames and follow
// the black cover and the active scene through BlackShown and Active.
class LoadingSceneTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        SceneManager::Get().SetContentRoot(BM_SOURCE_DIR "/tests/shell/fixtures/loading");
        ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    }
    void TearDown() override {
        // The scene manager is shared by the whole test program, so a folder left set would reach
        // later tests.
        SceneManager::Get().SetContentRoot(BM_SOURCE_DIR "/content");
        SceneManager::Get().LoadBuildOrder();
        HeadlessTest::TearDown();
    }
    bool Start(const std::string& level = "Target") {
        if (!SceneManager::Get().LoadSceneNow("Loading")) return false;
        if (level != "Target") Find("Loader")->Find<LoadingScene>()->level = level;
        return true;
    }
    std::string Active() { return SceneManager::Get().ActiveScene()->name(); }
    Image* ImageAt(const std::string& path) { return Find(path)->Find<Image>(); }
    bool BlackShown() {
        GameObject* b = Find("Canvas/Black");
        return b && b->active();
    }
};

TEST_F(LoadingSceneTest, FastLoadStillShowsFiveSecondsThenTheCoverThenTheSceneAfterAFifthOfASecond) {
    Time::timeScale = 0;  // a level may have been left paused
    ASSERT_TRUE(Start());
    EXPECT_EQ(Time::timeScale, 1);

    RunFor(1);
    EXPECT_EQ(ImageAt("Canvas/Progress")->fill, 1) << "the scene loads within a frame here";
    // One second of the five gives 1 / 5 = 0.2.
    EXPECT_NEAR(ImageAt("Canvas/Fill")->fill, 0.2f, 0.01f) << "linear from 0, not from the old 0.4";
    EXPECT_EQ(Active(), "Loading");

    // Brings the time to 4.9 s, just short of the five seconds.
    RunFor(3.9);
    EXPECT_FALSE(BlackShown());
    EXPECT_EQ(Active(), "Loading");

    while (!BlackShown() && Time::time < 6) Step();
    // The loop above gives up at 6 s, so a missing cover fails the checks below instead of
    // hanging.
    double coverAt = Time::time;
    EXPECT_GE(coverAt, 5.0);
    EXPECT_LT(coverAt, 5.1);
    EXPECT_EQ(Active(), "Loading") << "the cover shows over the loading screen first";

    while (Active() == "Loading" && Time::time < 7) Step();
    EXPECT_EQ(Active(), "Target");
    // Time moves in whole frames, so the 0.2 s may be passed by part of a frame; the tolerance is
    // one and a half frames.
    EXPECT_NEAR(Time::time - coverAt, 0.2, 1.5 * kDt);
}

TEST_F(LoadingSceneTest, ProgressBarFollowsTheLoadFromZeroAndStopsPollingWhenReady) {
    ASSERT_TRUE(Start());
    Step(2);
    EXPECT_EQ(ImageAt("Canvas/Progress")->fill, 0) << "the first poll reads the load before it ran";
    RunFor(0.5);
    EXPECT_EQ(ImageAt("Canvas/Progress")->fill, 1);
    EXPECT_FALSE(Find("Loader")->Find<LoadingScene>()->HasPendingCall("LoadProgress"));
}

TEST_F(LoadingSceneTest, SceneThatNeverLoadsKeepsTheLoadingScreen) {
    ASSERT_TRUE(Start("Nowhere"));
    // Eight seconds is well beyond the 5.2 s that a successful load needs.
    RunFor(8);
    EXPECT_EQ(Active(), "Loading");
    EXPECT_FALSE(BlackShown());
    EXPECT_TRUE(Log::Contains("Nowhere"));
}

}  // namespace
}  // namespace bm::test
