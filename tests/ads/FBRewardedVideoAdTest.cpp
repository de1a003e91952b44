// Audience Network adapters: one load allows one show, a new request keeps the loaded flag, and
// every close of the rewarded video hands the reward to the mediator, watched to the end or not.
#include "../shell/LevelSceneFixture.h"
#include "ads/FBInterstitialAd.h"
#include "ads/FBRewardedVideoAd.h"
#include "ads/KorvoSdk.h"
#include "platform/device/Settings.h"

namespace bm::test {
namespace {

// Exercises the interstitial and rewarded adapters directly, below a mediator object that receives
// the reward when a video closes. Use() installs the network's settings, loads the scene and steps
// one frame; a test then requests an ad, runs past its load delay and shows it. Results are read
// from the adapter's return values, its loaded flag and the order of log lines, so several
// searches start at the index of an earlier line.
const char* kScene = R"({ "scene": "FB", "objects": [
  { "name": "Sdk", "components": [ { "type": "KorvoSdk" } ],
    "children": [ { "name": "Int", "components": [ { "type": "FBInterstitialAd" } ] },
                  { "name": "Rew", "components": [ { "type": "FBRewardedVideoAd" } ] } ] } ] })";

class FBRewardedVideoAdTest : public LevelSceneFixture {
protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        saved_ = Settings::All();
    }
    void TearDown() override {
        Settings::Set(saved_);
        LevelSceneFixture::TearDown();
    }
    // Replaces the whole Audience Network branch, so a format the caller leaves out has no
    // settings at all. The settings go in before the scene loads, and the one frame lets the
    // components start.
    void Use(const Json& audienceNetwork) {
        Json all = Settings::All();
        all["testAds"]["audienceNetwork"] = audienceNetwork;
        Settings::Set(all);
        LoadScene(kScene);
        Step(1);
    }
    Json saved_;
};

TEST_F(FBRewardedVideoAdTest, OneLoadAllowsOneShowAndANewRequestKeepsTheLoadedFlag) {
    Use({{"interstitial", {{"loadSeconds", 0.5}, {"showSeconds", 1}}}});
    auto* ad = Get<FBInterstitialAd>("Sdk/Int");
    ad->RequestInterstitial("p1");
    RunFor(0.6);
    EXPECT_NE(LogIndex("FB Interstitial ad loaded."), -1);
    EXPECT_NE(LogIndex("FB Ad loaded and is valid. Click show to present!"), -1);
    // The second request replaces the handle before it has loaded; the flag still allows a show.
    ad->RequestInterstitial("p2");
    EXPECT_TRUE(ad->isLoaded);
    EXPECT_TRUE(ad->ShowInterstitial());
    // The search below starts at the current end of the log, so only the refusal of this second
    // show can match. The first show has already spent the flag.
    long at = static_cast<long>(Log::Lines().size());
    EXPECT_FALSE(ad->ShowInterstitial());
    EXPECT_NE(LogIndex("FB Ad not loaded. Click load to request an ad.", at), -1);
    RunFor(0.6);
    EXPECT_TRUE(ad->isLoaded) << "the replacing ad loaded";
    EXPECT_TRUE(ad->ShowInterstitial());
    RunFor(1.1);
    EXPECT_NE(LogIndex("FB Interstitial ad logged impression."), -1);
    EXPECT_NE(LogIndex("FB Interstitial ad did close."), -1);
    EXPECT_EQ(State(ad, "didClose"), true);
}

TEST_F(FBRewardedVideoAdTest, EveryCloseHandsTheRewardAndOnlyTheServerLinesDiffer) {
    struct Case {
        const char* outcome;
        const char* serverLine;
    };
    const Case cases[] = {{"reward", "FB Rewarded video ad validated by server"},
                          {"close", "FB Rewarded video ad not validated, or no response from server"},
                          {"skip", "FB Rewarded video ad not validated, or no response from server"}};
    for (const Case& c : cases) {
        // The mediator outlives a scene change, so each case needs a new world. The log is emptied
        // too, because "close" and "skip" expect the same server line and the second would
        // otherwise match the first's.
        Engine::ResetWorld();
        Log::Clear();
        Use({{"rewarded", {{"loadSeconds", 0.5}, {"showSeconds", 2}, {"outcome", c.outcome}}}});
        auto* ad = Get<FBRewardedVideoAd>("Sdk/Rew");
        ad->RequestRewardedVideo("r");
        RunFor(0.6);
        ASSERT_TRUE(ad->ShowRewardedVideo()) << c.outcome;
        RunFor(2.1);
        long server = LogIndex(c.serverLine);
        ASSERT_NE(server, -1) << c.outcome;
        // Searching from the server line's index proves the order: server answer first, then the
        // close, then the reward lines.
        long close = LogIndex("FB Rewarded video ad did close.", server);
        ASSERT_NE(close, -1) << c.outcome;
        EXPECT_NE(LogIndex("FB giving reward on ad close", close), -1);
        EXPECT_NE(LogIndex("any network Completed! give me reward: ", close), -1) << c.outcome;
        EXPECT_FALSE(ad->isLoaded);
    }
}

TEST_F(FBRewardedVideoAdTest, AFailedLoadWritesBothLinesAndAllowsNoShow) {
    Use({{"rewarded", {{"fill", "fail"}, {"loadSeconds", 0.5}, {"error", "No fill"}}}});
    auto* ad = Get<FBRewardedVideoAd>("Sdk/Rew");
    ad->RequestRewardedVideo("r");
    RunFor(0.6);
    long at = LogIndex("FB RewardedVideo ad failed to load with error: No fill");
    ASSERT_NE(at, -1);
    // Starting at the first line's index requires the console hint to follow the error itself.
    EXPECT_NE(LogIndex("FB RewardedVideo ad failed to load. Check console for details.", at), -1);
    EXPECT_FALSE(ad->ShowRewardedVideo());
}

}  // namespace
}  // namespace bm::test
