// The ad screen of a window: the full-screen panel while an ad is up (close after a while, skip on
// a video), the banner strip, the game's sound held meanwhile; nothing at all in a headless run.
#include "../shell/LevelSceneFixture.h"
#include "ads/AdScreen.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Settings.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"

namespace bm::test {
namespace {

// Each test loads this scene, asks a scripted ad network for an ad through AdService, shows it,
// and steps frames to see what AdScreen does to the panel, the banner, the sound and the input.
// The order is fixed: settings first, then the scene, then Ready, then Show. Settings, Input and
// AudioSystem are static state shared between tests. An ad can end in two ways here: its scripted
// show time runs out, or a test calls the button handler itself.
const char* kScene = R"({ "scene": "Ads", "objects": [
  { "name": "Screen", "components": [ { "type": "Canvas", "drawOrder": 30000 },
      { "type": "AdScreen", "showHeadless": true, "closeAfterSeconds": 1,
        "panel": { "ref": "Screen/Panel" }, "banner": { "ref": "Screen/Banner" },
        "progress": { "ref": "Screen/Panel/Fill", "component": "Image" },
        "closeButton": { "ref": "Screen/Panel/Close" }, "skipButton": { "ref": "Screen/Panel/Skip" } } ],
    "children": [
      { "name": "Panel", "active": false, "children": [
          { "name": "Fill", "components": [ { "type": "Image", "fill": 0 } ] },
          { "name": "Close", "active": false }, { "name": "Skip", "active": false } ] },
      { "name": "Banner", "active": false } ] } ] })";

class AdScreenTest : public LevelSceneFixture {
protected:
    // The settings are copied whole before the ad formats are overwritten, so TearDown can put
    // back exactly what was there.
    void SetUp() override {
        LevelSceneFixture::SetUp();
        saved_ = Settings::All();
        Json all = saved_;
        // An interstitial lasts 3 s and a rewarded video 4 s, both well past the scene's
        // closeAfterSeconds of 1, so a test can act while the ad is still up.
        all["testAds"]["admob"] = {{"interstitial", {{"loadSeconds", 0.5}, {"showSeconds", 3}}},
                                   {"rewarded", {{"loadSeconds", 0.5}, {"showSeconds", 4}, {"outcome", "reward"}}},
                                   {"banner", {{"loadSeconds", 0.5}}}};
        Settings::Set(all);
        AudioSystem::SetPaused(false);
    }
    void TearDown() override {
        Settings::Set(saved_);
        AudioSystem::SetPaused(false);
        LevelSceneFixture::TearDown();
    }
    // Runs 0.6 s because the scripted load takes 0.5 s; a Show straight after the request would
    // come before the ad has loaded.
    void Ready(const char* format, AdListener l = {}) {
        AdService::Request("admob", format, "u", std::move(l));
        RunFor(0.6);
    }
    Json saved_;
};

TEST_F(AdScreenTest, AnInterstitialCoversTheScreenHoldsTheSoundAndOffersCloseAfterAWhile) {
    LoadScene(kScene);
    Ready("interstitial");
    // Pressed before the ad shows, so the panel finds the key already held.
    Input::KeyDown("w");
    ASSERT_TRUE(AdService::Show("admob", "interstitial"));
    Step(1);
    EXPECT_TRUE(Active("Screen/Panel"));
    Step(1);
    EXPECT_FALSE(Input::KeyHeld("w")) << "what the player held goes up under the panel";
    EXPECT_FALSE(Active("Screen/Panel/Close"));
    EXPECT_FALSE(Active("Screen/Panel/Skip"));
    EXPECT_TRUE(AudioSystem::IsPaused());
    // Passes the 1 s of closeAfterSeconds but stays under the 3 s show time, so it is btnClose
    // that ends this ad.
    RunFor(1);
    ASSERT_TRUE(Active("Screen/Panel/Close"));
    Get<AdScreen>("Screen")->btnClose();
    Step(1);
    EXPECT_FALSE(Active("Screen/Panel"));
    EXPECT_FALSE(AudioSystem::IsPaused()) << "the sound comes back with the game";
    EXPECT_EQ(Recorded("ads", "event", "close").size(), 1u);
}

TEST_F(AdScreenTest, KeysAndAxesHeldWhileThePanelIsUpSteerNothingUntilItCloses) {
    LoadScene(kScene);
    Ready("interstitial");
    ASSERT_TRUE(AdService::Show("admob", "interstitial"));
    Step(2);
    ASSERT_TRUE(Active("Screen/Panel"));
    // Pressed only once the panel is up: the key stays held, unlike one pressed before, but the
    // axes read 0 until the panel closes.
    Input::KeyDown("w");
    Input::HoldAxis("BigPart", 1);
    Step(1);
    EXPECT_TRUE(Input::KeyHeld("w"));
    EXPECT_EQ(Input::AxisValue("Vertical"), 0);
    EXPECT_EQ(Input::AxisValue("BigPart"), 0);
    RunFor(1);
    Get<AdScreen>("Screen")->btnClose();
    Step(1);
    EXPECT_FALSE(Active("Screen/Panel"));
    EXPECT_EQ(Input::AxisValue("Vertical"), 1) << "the key still held steers again";
    EXPECT_EQ(Input::AxisValue("BigPart"), 1);
    Input::HoldAxis("BigPart", 0);
}

TEST_F(AdScreenTest, ARewardedVideoShowsItsProgressAndASkipEndsItWithoutTheReward) {
    for (bool skip : {true, false}) {
        // Both rounds use the same ad, so the world and the service log start afresh for the
        // second.
        Engine::ResetWorld();
        ServiceLog::Clear();
        LoadScene(kScene);
        int rewards = 0;
        AdListener l;
        l.rewarded = [&](double, const std::string&) { ++rewards; };
        Ready("rewarded", l);
        ASSERT_TRUE(AdService::Show("admob", "rewarded"));
        RunFor(2);
        // 2 s of a 4 s video is a fill of 0.5; the tolerance of 0.02 allows 0.08 s for frame
        // steps.
        EXPECT_NEAR(Get<Image>("Screen/Panel/Fill")->fill, 0.5f, 0.02f);
        EXPECT_TRUE(Active("Screen/Panel/Skip"));
        EXPECT_FALSE(Active("Screen/Panel/Close"));
        if (skip) Get<AdScreen>("Screen")->btnSkip();
        // Brings the total to 4.1 s, past the video's end. The unskipped round earns its reward
        // here, and the skipped one proves that none arrives late.
        RunFor(2.1);
        EXPECT_FALSE(Active("Screen/Panel"));
        EXPECT_EQ(rewards, skip ? 0 : 1);
    }
}

TEST_F(AdScreenTest, TheGamesOwnPauseOutlastsTheAd) {
    LoadScene(kScene);
    Ready("interstitial");
    // Paused before the ad shows, so the ad screen must leave the sound as it found it rather than
    // simply switch it on.
    AudioSystem::SetPaused(true);  // the pause panel's break
    AdService::Show("admob", "interstitial");
    // Outlasts the 3 s show time, so the ad ends by itself with no button pressed.
    RunFor(3.1);
    EXPECT_FALSE(Active("Screen/Panel"));
    EXPECT_TRUE(AudioSystem::IsPaused());
}

TEST_F(AdScreenTest, TheBannerStripFollowsTheBannerAndHeadlessRunsShowNothing) {
    std::string text = kScene;
    LoadScene(text);
    Ready("banner");
    AdService::Show("admob", "banner");
    Step(1);
    EXPECT_TRUE(Active("Screen/Banner"));
    EXPECT_FALSE(Active("Screen/Panel"));
    AdService::Hide("admob", "banner");
    Step(1);
    EXPECT_FALSE(Active("Screen/Banner"));

    Engine::ResetWorld();
    // 20 is the length of the text being replaced, quotes and space included; a change to the
    // spacing in kScene must be matched here.
    text.replace(text.find(R"("showHeadless": true)"), 20, R"("showHeadless": false)");
    LoadScene(text);
    Ready("interstitial");
    AdService::Show("admob", "interstitial");
    Step(1);
    EXPECT_FALSE(Active("Screen/Panel"));
    EXPECT_FALSE(AudioSystem::IsPaused());
}

}  // namespace
}  // namespace bm::test
