// The native ad panel: every activation hides the panel and loads a fresh ad, which fills and
// shows it; a deactivation disposes of the ad; a failed load leaves the panel hidden.
#include "../shell/LevelSceneFixture.h"
#include "ads/FBNativeAd.h"
#include "platform/device/Settings.h"
#include "platform/ui/Text.h"

namespace bm::test {
namespace {

// The tests script the native format of the test ad network, load this scene and watch the panel.
// Loading the scene activates the FBNativeAd component, which asks for an ad at once, so the
// script has to be in the settings before LoadScene. The component sits on the parent and the
// panel is its child, so hiding the panel does not deactivate the component that has to show it
// again.
const char* kScene = R"({ "scene": "Native", "objects": [
  { "name": "Native", "components": [ { "type": "FBNativeAd", "nativeAdId": "native-1",
      "pannel": { "ref": "Native/Panel" },
      "advertiserName": { "ref": "Native/Panel/Name", "component": "Text" },
      "body": { "ref": "Native/Panel/Body", "component": "Text" },
      "callToActionButton": { "ref": "Native/Panel/Cta", "component": "Button" } } ],
    "children": [ { "name": "Panel", "active": false, "children": [
        { "name": "Name", "components": [ { "type": "UIRect" }, { "type": "Text" } ] },
        { "name": "Body", "components": [ { "type": "UIRect" }, { "type": "Text" } ] },
        { "name": "Cta", "components": [ { "type": "UIRect" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Label", "components": [ { "type": "UIRect" }, { "type": "Text" } ] } ] } ] } ] } ] })";

class FBNativeAdTest : public LevelSceneFixture {
protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        // Native() changes settings that are static and outlive the test, so the whole set is kept
        // for TearDown.
        saved_ = Settings::All();
    }
    void TearDown() override {
        Settings::Set(saved_);
        LevelSceneFixture::TearDown();
    }
    // Only the native entry is replaced; the network's other formats keep their values.
    void Native(const Json& format) {
        Json all = Settings::All();
        all["testAds"]["audienceNetwork"]["native"] = format;
        Settings::Set(all);
    }
    Json saved_;
};

TEST_F(FBNativeAdTest, EachActivationLoadsAFreshAdAndShowsThePanelOnlyOnceItHasLoaded) {
    Native({{"fill", "load"}, {"loadSeconds", 0.5}});
    LoadScene(kScene);
    // Checked before any time has run, so both lines must come from the activation itself;
    // LogIndex gives -1 for a line that is missing.
    EXPECT_NE(LogIndex("FB Native ad ready to load."), -1);
    EXPECT_NE(LogIndex("FB Native ad loading..."), -1);
    RunFor(0.6);
    EXPECT_TRUE(Active("Native/Panel"));
    EXPECT_NE(LogIndex("FB Native ad loaded and is valid."), -1);
    EXPECT_NE(LogIndex("FB Native ad media downloaded"), -1);
    EXPECT_FALSE(Get<Text>("Native/Panel/Name")->text.empty());
    // Compared with what the service reports rather than with a fixed text, so a change to the
    // test ad's wording does not break it.
    EXPECT_EQ(Get<Text>("Native/Panel/Cta/Label")->text, AdService::Native("audienceNetwork").callToAction);

    // Switched off and on with no frame between, so the new request and the hidden panel must
    // follow from the activation calls alone.
    Find("Native")->SetActive(false);
    Find("Native")->SetActive(true);
    EXPECT_FALSE(Find("Native/Panel")->active()) << "hidden until the fresh ad has loaded";
    // One request from loading the scene and one from switching back on: the first ad is not used
    // again.
    EXPECT_EQ(Recorded("ads", "event", "request").size(), 2u);
    RunFor(0.6);
    EXPECT_TRUE(Active("Native/Panel"));
}

TEST_F(FBNativeAdTest, AFailedLoadIsLoggedAndThePanelStaysHidden) {
    Native({{"fill", "fail"}, {"loadSeconds", 0.5}, {"error", "No fill"}});
    LoadScene(kScene);
    // Twice the scripted 0.5 s, so the failure has been delivered by the time the panel is
    // checked.
    RunFor(1);
    EXPECT_NE(LogIndex("FB Native ad failed to load with error: No fill"), -1);
    EXPECT_FALSE(Find("Native/Panel")->active());
}

}  // namespace
}  // namespace bm::test
