// Ad mediator: start-up preparation of the configured networks and the ad-break walk.
#include "../shell/LevelSceneFixture.h"
#include "ads/CrossPromo.h"
#include "ads/KorvoSdk.h"
#include "platform/core/SceneLoader.h"
#include "platform/device/Settings.h"
#include "platform/time/Time.h"

namespace bm::test {
namespace {

// Sequence 0 fails over from the Audience Network to AdMob, 1 starts with EMPTY, 2 skips its
// first break, 3 starts with the cross-promotion, 4 is empty.
const char* kScene = R"({ "scene": "Ads", "objects": [
  { "name": "Sdk", "components": [
    { "type": "KorvoSdk",
      "adSequences": [
        { "adSequence": ["FBInterstitial", "ADMOBINTERSTITIAL"], "skipFirst": false },
        { "adSequence": ["EMPTY", "ADMOBINTERSTITIAL"], "skipFirst": false },
        { "adSequence": ["ADMOBINTERSTITIAL"] },
        { "adSequence": ["KORVOINTERSTITIAL", "FBInterstitial"], "skipFirst": false },
        { "adSequence": [], "skipFirst": false } ],
      "gpMoreFunURL": "https://more.test/games",
      "gpAdmobAppID": "app-1", "gpAdmobInterstitialID": "int-1", "gpAdmobRewardedID": "rew-1",
      "gpFbInterstitialID": "fb-int-1", "gpOstrelAdsID": "4242",
      "aSMoreFunURL": "https://ios.test/games",
      "KorvoCrossPromo": { "template": "Promo" },
      "fbInterstitialAd": { "ref": "Sdk/FB", "component": "FBInterstitialAd" },
      "RewPriority": { "adSequence": ["ADMOBREWARDEDVIDEO", "OstrelRewardedVideo"] } } ],
    "children": [ { "name": "FB", "components": [ { "type": "FBInterstitialAd" } ] } ] } ],
  "templates": { "Promo": { "name": "Promo", "components": [ { "type": "CrossPromo" } ] } } })";

class KorvoSdkTest : public LevelSceneFixture {
protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        saved_ = Settings::All();
        Settings::Set({{"packageId", "com.test.app"},
                       {"storeWebHost", "https://store.test"},
                       {"testAds", {{"vendorVideo", {{"supported", true}}}}}});
    }
    void TearDown() override {
        Settings::Set(saved_);
        LevelSceneFixture::TearDown();
    }
    Json saved_;
    KorvoSdk* Load(const std::string& text = kScene) {
        LoadScene(text);
        return Get<KorvoSdk>("Sdk");
    }
    static size_t AdEvents(const std::string& network, const std::string& format, const std::string& event) {
        size_t n = 0;
        const Json all = ServiceLog::All();
        for (auto& e : all["ads"]) n += e["network"] == network && e["format"] == format && e["event"] == event;
        return n;
    }
    static std::vector<std::string> LinesSince(size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < Log::Lines().size(); ++i) out.push_back(Log::Lines()[i].message);
        return out;
    }
};

TEST_F(KorvoSdkTest, StartUpCopiesTheGooglePlaySetAndPreparesEveryListedNetwork) {
    KorvoSdk* sdk = Load();
    EXPECT_EQ(KorvoSdk::Instance().Get(), sdk);
    EXPECT_EQ(sdk->MoreFunURL(), "https://more.test/games");
    EXPECT_EQ(sdk->RateUsURL(), "https://store.test/store/apps/details?id=com.test.app");
    EXPECT_EQ(State(sdk, "initialized"), true);
    EXPECT_EQ(State(sdk, "admobInterstitialID"), "int-1");

    EXPECT_EQ(AdEvents("admob", "", "initialize"), 1u);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u) << "AdMob is requested once, listed three times";
    EXPECT_EQ(AdEvents("audienceNetwork", "interstitial", "request"), 2u) << "once per appearance";
    EXPECT_EQ(AdEvents("admob", "rewarded", "request"), 1u);
    EXPECT_EQ(AdEvents("ostrel", "", "initialize"), 1u);
    EXPECT_EQ(AdEvents("admob", "banner", "request"), 0u);
    long rew = LogIndex("initializing RwPriority: ADMOBREWARDEDVIDEO");
    ASSERT_NE(rew, -1);
    EXPECT_NE(LogIndex("initializing RwPriority: OstrelRewardedVideo", rew), -1);
    EXPECT_EQ(Recorded("analytics", "name", "Game Start").size(), 1u);

    GameObject* copy = Find("Sdk")->GetChild(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetComponent<CrossPromo>(), nullptr);
    EXPECT_EQ(State(sdk, "crossPromo"), copy->Path());

    EXPECT_FALSE(Log::Contains("Finding rewarded buttons"));
    Step(1);
    EXPECT_TRUE(Log::Contains("Finding rewarded buttons"));
    EXPECT_EQ(State(sdk, "initFB"), true);
    EXPECT_EQ(Find("Sdk")->scene(), &World::Get().Persistent()) << "the mediator survives scene changes";
}

TEST_F(KorvoSdkTest, TheRatingAddressHasOneSlashAfterTheStoreHost) {
    for (const char* host : {"https://store.test", "https://store.test/"}) {
        Engine::ResetWorld();  // a fresh start-up, or the first mediator would stay in charge
        Json settings = Settings::All();
        settings["storeWebHost"] = host;
        Settings::Set(settings);
        EXPECT_EQ(Load()->RateUsURL(), "https://store.test/store/apps/details?id=com.test.app") << host;
    }
}

TEST_F(KorvoSdkTest, BreakWithNoNetworkReadyTriesEachEntryOnceInOrderAndReloadsAfterFiveSeconds) {
    KorvoSdk* sdk = Load();
    Step(1);
    size_t from = Log::Lines().size();
    sdk->ShowSequence(0);
    EXPECT_EQ(LinesSince(from),
              (std::vector<std::string>{"Looking for FB interstitial", "FB Ad not loaded. Click load to request an ad.",
                                        "NO Network : trying next", "Looking for Admob Interstitial",
                                        "NO Network : trying next"}));
    EXPECT_EQ(State(sdk, "adSequences")[0]["count"], 0);

    // The reloads count game time: a pause holds them back.
    Time::timeScale = 0;
    RunFor(10);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u);
    Time::timeScale = 1;
    RunFor(4.9);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u);
    RunFor(0.2);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 2u);
    EXPECT_EQ(AdEvents("audienceNetwork", "interstitial", "request"), 3u);
}

TEST_F(KorvoSdkTest, EmptyAndCrossPromotionEntriesEndTheBreakAsShown) {
    KorvoSdk* sdk = Load();
    Step(1);
    struct Case { int sequence; std::vector<std::string> lines; };
    const Case cases[] = {
        {1, {"Network Successful : Break"}},
        {3, {"Looking for Korvo Interstitial", "Network Successful : Break"}},
    };
    for (const Case& c : cases) {
        size_t from = Log::Lines().size();
        sdk->ShowSequence(c.sequence);
        EXPECT_EQ(LinesSince(from), c.lines) << "sequence " << c.sequence;
    }
    EXPECT_EQ(AdEvents("korvo", "interstitial", "show"), 1u);
}

TEST_F(KorvoSdkTest, SkipFirstSpendsTheFirstBreakOnlyAndEveryBreakStartsAtTheFirstEntry) {
    KorvoSdk* sdk = Load();
    Step(1);
    size_t from = Log::Lines().size();
    sdk->ShowSequence(2);
    EXPECT_TRUE(LinesSince(from).empty());
    sdk->ShowSequence(2);
    EXPECT_EQ(LinesSince(from), (std::vector<std::string>{"Looking for Admob Interstitial", "NO Network : trying next"}));

    from = Log::Lines().size();
    sdk->ShowSequence(0);
    sdk->ShowSequence(0);
    auto lines = LinesSince(from);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], "Looking for FB interstitial") << "the second break begins with the first entry again";
}

TEST_F(KorvoSdkTest, SequenceIdsOutsideTheConfigurationAndEmptySequencesShowNothing) {
    KorvoSdk* sdk = Load();
    Step(1);
    size_t from = Log::Lines().size();
    for (int id : {5, 99, -1, 4}) sdk->ShowSequence(id);
    EXPECT_TRUE(LinesSince(from).empty());
}

TEST_F(KorvoSdkTest, ErrorOfANetworkIsLoggedReportedAndTheSameNetworkTriedAgain) {
    std::string text = kScene;
    text.replace(text.find(R"("fbInterstitialAd": { "ref": "Sdk/FB", "component": "FBInterstitialAd" },)"),
                 std::string(R"("fbInterstitialAd": { "ref": "Sdk/FB", "component": "FBInterstitialAd" },)").size(), "");
    KorvoSdk* sdk = Load(text);
    Step(1);
    size_t from = Log::Lines().size();
    sdk->ShowSequence(0);
    auto lines = LinesSince(from);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Looking for FB interstitial"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Looking for Admob Interstitial"), 0)
        << "a failing show step leaves the position where it was";
    const Json reports = ServiceLog::All()["crashReports"];
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["name"], "showAdnetwork");
    EXPECT_EQ(reports[0]["reason"], "at KorvoSDK");
    EXPECT_NE(reports[0]["text"].get<std::string>().find("fbInterstitialAd"), std::string::npos);
}

TEST_F(KorvoSdkTest, ASecondMediatorDestroysItsOwnObject) {
    KorvoSdk* first = Load();
    Step(1);
    auto second = SceneLoader::Read(Json::parse(R"({ "scene": "Later", "objects": [
        { "name": "Sdk2", "components": [ { "type": "KorvoSdk", "gpMoreFunURL": "other" } ] } ] })"),
                                    "later.scene.json", -1);
    ASSERT_TRUE(second) << second.error;
    World::Get().AddScene(std::move(second.scene));
    Step(1);
    EXPECT_EQ(World::Get().FindPath("Sdk2"), nullptr);
    EXPECT_EQ(KorvoSdk::Instance().Get(), first);
    EXPECT_EQ(AdEvents("admob", "", "initialize"), 1u) << "the copy never initialises";
}

}  // namespace
}  // namespace bm::test
