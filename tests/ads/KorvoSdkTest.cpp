// Ad mediator: start-up preparation of the configured networks and the ad-break walk.
#include "../shell/LevelSceneFixture.h"
#include "ads/CrossPromo.h"
#include "ads/KorvoSdk.h"
#include "ads/RewardButton.h"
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

// Tests load kScene or an edited copy of it and judge the mediator from three sides: component
// state through State, service calls through the ServiceLog, and the exact log lines. Because ads
// are requested during loading, simulated network behaviour has to be configured with Ads before
// Load is called.
class KorvoSdkTest : public LevelSceneFixture {
protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        saved_ = Settings::All();
        // Set replaces the whole configuration, so only these keys exist at the start of a test.
        // The vendorVideo entry makes that network supported unless a test overrides it.
        Settings::Set({{"packageId", "com.test.app"},
                       {"storeWebHost", "https://store.test"},
                       {"testAds", {{"vendorVideo", {{"supported", true}}}}}});
    }
    void TearDown() override {
        Settings::Set(saved_);
        LevelSceneFixture::TearDown();
    }
    Json saved_;
    /// Lays test-ad settings over the fixture's.
    static void Ads(const Json& testAds) {
        Json all = Settings::All();
        // The second argument makes the merge recursive. A test that passes only
        // vendorVideo.rewardedVideo keeps "supported" from SetUp; a flat update would replace the
        // whole vendorVideo object and lose it. Values from earlier calls in the same test also
        // stay until overwritten.
        all["testAds"].update(testAds, true);
        Settings::Set(all);
    }
    /// The fixture scene with two reward buttons, each with a visible child.
    static std::string WithButtons() {
        Json scene = Json::parse(kScene);
        // The buttons are appended, so the mediator remains objects[0], which later tests rely on
        // when they edit its component by index. Each child reference is spelled as the path the
        // tests pass to Active, for example "RewA/Child".
        for (auto [name, kind] : {std::pair{"RewA", "CONTINUE"}, std::pair{"RewB", "DOUBLECOINS"}})
            scene["objects"].push_back({{"name", name},
                                        {"components",
                                         {{{"type", "RewardButton"},
                                           {"myRewardType", kind},
                                           {"child", {{"ref", std::string(name) + "/Child"}}}}}},
                                        {"children", {{{"name", "Child"}}}}});
        return scene.dump();
    }
    // The mediator has already done its start-up work when this returns: the first test counts the
    // ad requests without running a frame. The search for reward buttons waits for the first Step.
    KorvoSdk* Load(const std::string& text = kScene) {
        LoadScene(text);
        return Get<KorvoSdk>("Sdk");
    }
    // Service-wide events such as "initialize" are counted with an empty format. The count covers
    // the whole ServiceLog, so a test that loops over cases has to clear the log or expect the
    // totals to add up.
    static size_t AdEvents(const std::string& network, const std::string& format, const std::string& event) {
        size_t n = 0;
        const Json all = ServiceLog::All();
        for (auto& e : all["ads"]) n += e["network"] == network && e["format"] == format && e["event"] == event;
        return n;
    }
    // `from` is the line count taken just before the action under test. Comparing the full list,
    // not searching it, also catches extra lines and wrong order.
    static std::vector<std::string> LinesSince(size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < Log::Lines().size(); ++i) out.push_back(Log::Lines()[i].message);
        return out;
    }
};

TEST_F(KorvoSdkTest, StartUpCopiesTheGooglePlaySetAndPreparesEveryListedNetwork) {
    KorvoSdk* sdk = Load();
    EXPECT_EQ(KorvoSdk::Instance().Get(), sdk);
    // The scene gives aSMoreFunURL a different address, so this value can only have come from the
    // gp set.
    EXPECT_EQ(sdk->MoreFunURL(), "https://more.test/games");
    EXPECT_EQ(sdk->RateUsURL(), "https://store.test/store/apps/details?id=com.test.app");
    EXPECT_EQ(State(sdk, "initialized"), true);
    EXPECT_EQ(State(sdk, "admobInterstitialID"), "int-1");

    EXPECT_EQ(AdEvents("admob", "", "initialize"), 1u);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u) << "AdMob is requested once, listed three times";
    // FBInterstitial stands in sequences 0 and 3, which makes two requests. The AdMob interstitial
    // stands in 0, 1 and 2 but is shared.
    EXPECT_EQ(AdEvents("audienceNetwork", "interstitial", "request"), 2u) << "once per appearance";
    EXPECT_EQ(AdEvents("admob", "rewarded", "request"), 1u);
    // No ad sequence in kScene names an Ostrel entry, so the RewPriority list alone is enough to
    // get this network initialised.
    EXPECT_EQ(AdEvents("ostrel", "", "initialize"), 1u);
    // The scene does not switch on admobBanner, and without it no banner is requested.
    EXPECT_EQ(AdEvents("admob", "banner", "request"), 0u);
    long rew = LogIndex("initializing RwPriority: ADMOBREWARDEDVIDEO");
    ASSERT_NE(rew, -1);
    // Searching from the first hit onwards proves the order: the priority list is prepared from
    // front to back.
    EXPECT_NE(LogIndex("initializing RwPriority: OstrelRewardedVideo", rew), -1);
    EXPECT_EQ(Recorded("analytics", "name", "Game Start").size(), 1u);

    // Child 0 is the FB object from the scene; the copy made from the Promo template is added
    // behind it.
    GameObject* copy = Find("Sdk")->Child(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Find<CrossPromo>(), nullptr);
    EXPECT_EQ(State(sdk, "crossPromo"), copy->Path());

    EXPECT_FALSE(Log::Contains("Finding rewarded buttons"));
    Step(1);
    EXPECT_TRUE(Log::Contains("Finding rewarded buttons"));
    EXPECT_EQ(State(sdk, "initFB"), true);
    EXPECT_EQ(Find("Sdk")->scene(), &World::Get().Persistent()) << "the mediator survives scene changes";
}

TEST_F(KorvoSdkTest, TheRatingAddressHasOneSlashAfterTheStoreHost) {
    // One host ends in a slash and one does not, yet both must give the same address: the slash is
    // added for the first and not doubled for the second.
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
    // Two entries give five lines. Each logs that it is looked for and that nothing was ready, and
    // the Audience Network adds a line of its own in between.
    EXPECT_EQ(LinesSince(from),
              (std::vector<std::string>{"Looking for FB interstitial", "FB Ad not loaded. Click load to request an ad.",
                                        "NO Network : trying next", "Looking for Admob Interstitial",
                                        "NO Network : trying next"}));
    // The position is back at the first entry after a walk that found nothing, so the next break
    // does not start past the end.
    EXPECT_EQ(State(sdk, "adSequences")[0]["count"], 0);

    // The reloads count game time: a pause holds them back.
    Time::timeScale = 0;
    // Ten seconds is twice the reload delay, so a reload that ignored timeScale would already have
    // shown up in the count.
    RunFor(10);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u);
    Time::timeScale = 1;
    // 4.9 and then 0.2 seconds bracket the five-second mark: no reload at 4.9, one by 5.1.
    RunFor(4.9);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u);
    RunFor(0.2);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 2u);
    // Two requests from start-up plus one reload. The break reloads the network once, however many
    // sequences list it.
    EXPECT_EQ(AdEvents("audienceNetwork", "interstitial", "request"), 3u);
}

TEST_F(KorvoSdkTest, EmptyAndCrossPromotionEntriesEndTheBreakAsShown) {
    KorvoSdk* sdk = Load();
    Step(1);
    struct Case {
        int sequence;
        std::vector<std::string> lines;
    };
    // Both breaks stop at their first entry. EMPTY counts as a success without looking for
    // anything, so the AdMob entry behind it is not reached; the cross-promotion is shown, so the
    // Audience Network entry behind it is not reached either.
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
    // Sequence 2 has no skipFirst key in the scene, so its skipped first break also shows that the
    // setting is on by default.
    sdk->ShowSequence(2);
    EXPECT_TRUE(LinesSince(from).empty());
    sdk->ShowSequence(2);
    // `from` was not moved between the two calls, so this list covers both breaks: the first adds
    // nothing and the second adds one entry's two lines.
    EXPECT_EQ(LinesSince(from),
              (std::vector<std::string>{"Looking for Admob Interstitial", "NO Network : trying next"}));

    from = Log::Lines().size();
    sdk->ShowSequence(0);
    sdk->ShowSequence(0);
    auto lines = LinesSince(from);
    // A break of sequence 0 with nothing ready writes five lines, so two breaks write ten and
    // index 5 is the first line of the second break.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], "Looking for FB interstitial") << "the second break begins with the first entry again";
}

TEST_F(KorvoSdkTest, SequenceIdsOutsideTheConfigurationAndEmptySequencesShowNothing) {
    KorvoSdk* sdk = Load();
    Step(1);
    size_t from = Log::Lines().size();
    // The scene has five sequences with ids 0 to 4. So 5 is the first id past the end, while 4
    // exists but has no entries.
    for (int id : {5, 99, -1, 4}) sdk->ShowSequence(id);
    EXPECT_TRUE(LinesSince(from).empty());
}

TEST_F(KorvoSdkTest, ErrorOfANetworkIsLoggedReportedAndTheSameNetworkTriedAgain) {
    std::string text = kScene;
    // Cuts the reference out of the scene text so that the show step fails on an unset field. The
    // search string must match kScene character for character: if find returns npos, replace
    // throws std::out_of_range and the test stops here.
    text.replace(text.find(R"("fbInterstitialAd": { "ref": "Sdk/FB", "component": "FBInterstitialAd" },)"),
                 std::string(R"("fbInterstitialAd": { "ref": "Sdk/FB", "component": "FBInterstitialAd" },)").size(),
                 "");
    KorvoSdk* sdk = Load(text);
    Step(1);
    size_t from = Log::Lines().size();
    sdk->ShowSequence(0);
    auto lines = LinesSince(from);
    // Sequence 0 has two entries and so gets two tries. An error does not move the position on, so
    // both tries go to the first entry and AdMob is not reached. That also gives the two crash
    // reports below.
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
    // Added beside the running scene, so that the first mediator is still in charge when the
    // second one starts. Its removal is checked after a frame has run.
    World::Get().AddScene(std::move(second.scene));
    Step(1);
    EXPECT_EQ(World::Get().FindPath("Sdk2"), nullptr);
    EXPECT_EQ(KorvoSdk::Instance().Get(), first);
    EXPECT_EQ(AdEvents("admob", "", "initialize"), 1u) << "the copy never initialises";
}

TEST_F(KorvoSdkTest, FailOverFromTheAudienceNetworkToALoadedAdMobInterstitialThenBothReload) {
    // Both outcomes fall at half a second: AdMob's ad is loaded and the Audience Network reports
    // its error. The one-second run below therefore has both settled before the break.
    Ads({{"admob", {{"interstitial", {{"loadSeconds", 0.5}, {"showSeconds", 2}}}}},
         {"audienceNetwork", {{"interstitial", {{"fill", "fail"}, {"loadSeconds", 0.5}, {"error", "No fill"}}}}}});
    KorvoSdk* sdk = Load();
    RunFor(1);
    EXPECT_NE(LogIndex("FB Interstitial ad failed to load with error: No fill"), -1);
    EXPECT_NE(LogIndex("Interstitial is Loaded Now, Ready To be Displayed"), -1);
    size_t from = Log::Lines().size();
    sdk->ShowSequence(0);
    EXPECT_EQ(LinesSince(from),
              (std::vector<std::string>{"Looking for FB interstitial", "FB Ad not loaded. Click load to request an ad.",
                                        "NO Network : trying next", "Looking for Admob Interstitial",
                                        "Network Successful : Break"}));
    Step(1);
    EXPECT_NE(LogIndex("Interstitial is Opened", from), -1);
    RunFor(2.1);
    EXPECT_NE(LogIndex("Interstitial is Closed", from), -1) << "the ad closes by itself";
    // The ad has closed, but only a little over two seconds have passed since the break, so there
    // is no new request yet.
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 1u);
    // Brings the time since the break to just over five seconds, though only about three have
    // passed since the ad closed. The reload delay thus runs from the break and not from the
    // closing.
    RunFor(3);
    EXPECT_EQ(AdEvents("admob", "interstitial", "request"), 2u);
    EXPECT_EQ(AdEvents("audienceNetwork", "interstitial", "request"), 3u);
}

TEST_F(KorvoSdkTest, AnAdapterThatThrowsDuringShowIsReportedAndTheBreakReturns) {
    Ads({{"admob", {{"interstitial", {{"loadSeconds", 0.5}, {"throwOnShow", true}}}}}});
    KorvoSdk* sdk = Load();
    RunFor(1);
    size_t from = Log::Lines().size();
    sdk->ShowSequence(0);
    auto lines = LinesSince(from);
    // The two tries of sequence 0 are used up by the Audience Network, which has nothing ready,
    // and by AdMob, which throws. That gives one look for AdMob and one report.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Looking for Admob Interstitial"), 1);
    const Json reports = ServiceLog::All()["crashReports"];
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["name"], "showAdnetwork");
    EXPECT_EQ(reports[0]["reason"], "at KorvoSDK");
    EXPECT_NE(reports[0]["text"].get<std::string>().find("threw during show"), std::string::npos);
    // Runs past the five-second reloads as well, to show that the failed show does not leave a
    // full-screen ad marked as up.
    RunFor(6);
    EXPECT_FALSE(AdService::FullScreenUp());
}

TEST_F(KorvoSdkTest, RewardButtonsShowOnTheFirstReadyFrameAndTheRewardGoesToTheOneThatAsked) {
    // The vendor's rewarded video never fills, so AdMob's loading alone decides when the buttons
    // appear.
    Ads({{"admob", {{"rewarded", {{"loadSeconds", 1}, {"showSeconds", 2}, {"outcome", "reward"}}}}},
         {"vendorVideo", {{"rewardedVideo", {{"fill", "never"}}}}}});
    KorvoSdk* sdk = Load(WithButtons());
    Step(1);
    EXPECT_FALSE(Active("RewA/Child"));
    EXPECT_EQ(State(sdk, "rewardButtons").size(), 2u);
    while (!AdService::IsLoaded("admob", "rewarded")) Step(1);
    EXPECT_TRUE(Active("RewA/Child"));
    EXPECT_TRUE(Active("RewB/Child"));

    size_t from = Log::Lines().size();
    Get<RewardButton>("RewA")->btnOnClick();
    EXPECT_EQ(State(sdk, "rewardCallerReference"), "RewA");
    EXPECT_NE(LogIndex("showing isAdmobRew available", from), -1);
    // Stops halfway through the two-second video. The 1.1 seconds further down carry it past its
    // end.
    RunFor(1);
    EXPECT_TRUE(Active("RewB/Child")) << "kept while the video plays, though it is no longer ready";
    RunFor(1.1);
    const std::vector<std::string> order = {"HandleRewardBasedVideoStarted event received",
                                            "Admob: HandleRewardBasedVideoRewarded event received for 1 coins",
                                            "any network Completed! give me reward: ",
                                            "Rewarding and disabling my child RewA",
                                            "continue game CONTINUE",
                                            "HandleRewardBasedVideoClosed event received",
                                            "Requesting new reward based video"};
    long at = from;
    for (const std::string& line : order) {
        // Each search starts at the previous hit, which enforces the order of the list. The
        // assertion has to come before the next round, because a -1 must not be used as a starting
        // index.
        at = LogIndex(line, at);
        ASSERT_NE(at, -1) << line;
    }
    EXPECT_EQ(LogIndex("Doubling coins", from), -1) << "only the button that asked is rewarded";
    EXPECT_FALSE(Active("RewA/Child"));
    EXPECT_FALSE(Active("RewB/Child"));
    // The next video is requested when the old one closes and takes one second to load, so 1.1
    // seconds is enough.
    RunFor(1.1);
    EXPECT_TRUE(Active("RewB/Child")) << "offered again once the next video has loaded";
}

TEST_F(KorvoSdkTest, APressWithNoVideoReadyOnlyRemembersTheButton) {
    Ads({{"admob", {{"rewarded", {{"fill", "never"}}}}}, {"vendorVideo", {{"rewardedVideo", {{"fill", "never"}}}}}});
    KorvoSdk* sdk = Load(WithButtons());
    RunFor(2);
    // Counted after start-up has settled, so that a show or a request caused by the press itself
    // would change the number.
    const size_t events = ServiceLog::All()["ads"].size();
    // The call returns false, yet the button is still recorded as the caller.
    EXPECT_FALSE(sdk->showRewPriority(Get<RewardButton>("RewB")));
    EXPECT_EQ(State(sdk, "rewardCallerReference"), "RewB");
    EXPECT_EQ(ServiceLog::All()["ads"].size(), events);
    EXPECT_FALSE(Active("RewB/Child"));
}

TEST_F(KorvoSdkTest, TheVendorsRewardedVideoRewardsOnlyWhenFinished) {
    struct Case {
        const char* outcome;
        const char* line;
        bool rewarded;
    };
    const Case cases[] = {{"finished", "Ostrel rewarded ad was successfully shown.", true},
                          {"skipped", "Ostrel ad was skipped before reaching the end.", false},
                          {"failed", "Ostrel ad failed to be shown.", false}};
    for (const Case& c : cases) {
        Engine::ResetWorld();
        // LogIndex searches from the first line here, so a result line left from an earlier
        // outcome would be taken for this one's.
        Log::Clear();
        Ads({{"admob", {{"rewarded", {{"fill", "never"}}}}},
             {"vendorVideo", {{"rewardedVideo", {{"loadSeconds", 0.5}, {"showSeconds", 1}, {"outcome", c.outcome}}}}}});
        KorvoSdk* sdk = Load(WithButtons());
        RunFor(1);
        EXPECT_TRUE(Active("RewA/Child")) << c.outcome;
        EXPECT_NE(LogIndex("Checking isOstrelRew available"), -1);
        EXPECT_TRUE(sdk->showRewPriority(Get<RewardButton>("RewB")));
        RunFor(1.1);
        EXPECT_NE(LogIndex(c.line), -1) << c.outcome;
        // RewB is the caller and its kind is DOUBLECOINS, so this is the line its reward writes.
        // Skipped and failed videos must not write it.
        EXPECT_EQ(LogIndex("Doubling coins DOUBLECOINS") != -1, c.rewarded) << c.outcome;
        // Handing over a reward disables the buttons, including RewA, which did not ask. Without a
        // reward RewA's child stays visible.
        EXPECT_EQ(Active("RewA/Child"), !c.rewarded) << c.outcome;
    }
}

TEST_F(KorvoSdkTest, TheVendorsVideosInABreakLogTheGameIdAndOnlyTheRewardedOneReportsItsResult) {
    struct Case {
        const char* video;  // fill of each placement
        const char* rewarded;
        std::vector<std::string> lines;
        bool rewardedResult;  // the rewarded video's result arrives and hands the reward over
    };
    // In the first case the plain video fills and ends the break at once. In the second the walk
    // moves on to the rewarded video, and in the third both entries are tried without success.
    const Case cases[] = {
        {"load",
         "never",
         {"Looking for Looking for Ostrel Video", "Ostrel ID: 4242", "Network Successful : Break"},
         false},
        {"never",
         "load",
         {"Looking for Looking for Ostrel Video", "Ostrel ID: 4242", "NO Network : trying next",
          "Looking for Looking for Ostrel Rewarded", "Ostrel ID: 4242", "Network Successful : Break"},
         true},
        {"never",
         "never",
         {"Looking for Looking for Ostrel Video", "Ostrel ID: 4242", "NO Network : trying next",
          "Looking for Looking for Ostrel Rewarded", "Ostrel ID: 4242", "NO Network : trying next"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video) + "/" + c.rewarded);
        Engine::ResetWorld();
        // The close events are counted over the whole ServiceLog, so records of the previous case
        // must go.
        ServiceLog::Clear();
        Ads({{"admob", {{"rewarded", {{"fill", "never"}}}}},
             {"vendorVideo",
              {{"video", {{"fill", c.video}, {"loadSeconds", 0.5}, {"showSeconds", 1}}},
               {"rewardedVideo", {{"fill", c.rewarded}, {"loadSeconds", 0.5}, {"showSeconds", 1}}}}}});
        Json scene = Json::parse(WithButtons());
        // kScene has sequences 0 to 4, so the appended one gets id 5, the id shown below.
        scene["objects"][0]["components"][0]["adSequences"].push_back(
            {{"adSequence", {"OstrelVideo", "OstrelRewardedVideo"}}, {"skipFirst", false}});
        KorvoSdk* sdk = Load(scene.dump());
        RunFor(1);
        size_t from = Log::Lines().size();
        sdk->ShowSequence(5);
        EXPECT_EQ(LinesSince(from), c.lines);
        RunFor(1.5);
        const bool videoShown = std::string(c.video) == "load";
        EXPECT_EQ(AdEvents("ostrel", "video", "close"), videoShown ? 1u : 0u) << "the video ran to its end";
        for (const char* result : {"Ostrel ad failed to be shown.", "Ostrel ad was skipped before reaching the end."})
            EXPECT_EQ(LogIndex(result, from), -1) << result;
        // Here the result arrives without a button having asked, since the break started the
        // video. The plain video closes without writing any of the three result lines.
        EXPECT_EQ(LogIndex("Ostrel rewarded ad was successfully shown.", from) != -1, c.rewardedResult);
        EXPECT_EQ(LogIndex("any network Completed! give me reward: ", from) != -1, c.rewardedResult);
        if (c.rewardedResult) {
            EXPECT_FALSE(Active("RewA/Child")) << "the hand-off disables every button";
        }
    }
}

TEST_F(KorvoSdkTest, TheVendorServiceIsInitialisedOnceWithTheGameIdWhereItIsSupported) {
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported);
        Engine::ResetWorld();
        ServiceLog::Clear();
        Ads({{"vendorVideo", {{"supported", supported}}}, {"admob", {{"rewarded", {{"fill", "never"}}}}}});
        // Listed in two sequences and in the rewarded priority: prepared once all the same.
        Json scene = Json::parse(WithButtons());
        auto& sequences = scene["objects"][0]["components"][0]["adSequences"];
        sequences[0]["adSequence"].push_back("OstrelVideo");
        sequences[1]["adSequence"].push_back("OstrelRewardedVideo");
        KorvoSdk* sdk = Load(scene.dump());
        // Three listings still lead to one initialisation, and an unsupported platform gets none.
        EXPECT_EQ(AdEvents("ostrel", "", "initialize"), supported ? 1u : 0u);
        const Json record = ServiceLog::All();
        for (const auto& e : record["ads"])
            if (e["network"] == "ostrel" && e["event"] == "initialize") {
                EXPECT_EQ(e["id"], "4242");
            }
        RunFor(2);
        EXPECT_EQ(AdService::IsLoaded("ostrel", "rewardedVideo"), supported);
        EXPECT_EQ(sdk->isRewAvailable(), supported);
        EXPECT_EQ(Active("RewA/Child"), supported) << "buttons are offered the vendor's video";
        EXPECT_EQ(sdk->ShowOstrelAd(), supported);
    }
}

TEST_F(KorvoSdkTest, AResultOutsideTheThreeKnownOnesDoesNothing) {
    KorvoSdk* sdk = Load(WithButtons());
    Step(1);
    size_t from = Log::Lines().size();
    // -1 and 3 lie directly on either side of the three known results 0, 1 and 2; 99 is well away
    // from them.
    for (int result : {-1, 3, 99}) sdk->HandleShowResult(result);
    EXPECT_TRUE(LinesSince(from).empty());
}

TEST_F(KorvoSdkTest, DevelopmentBuildsRequestTheSampleBannerAndInterstitialButTheConfiguredRewardedUnit) {
    for (bool development : {false, true}) {
        Engine::ResetWorld();
        ServiceLog::Clear();
        Json all = Settings::All();
        all["developmentBuild"] = development;
        Settings::Set(all);
        Json scene = Json::parse(kScene);
        // kScene has no banner, so it is switched on and given an id here; otherwise there would
        // be no banner request to compare.
        scene["objects"][0]["components"][0]["admobBanner"] = true;
        scene["objects"][0]["components"][0]["gpAdmobBannerID"] = "ban-1";
        Load(scene.dump());
        // Returns the id of the first request for the format. If there was none it returns a null
        // Json, which equals no id string, so a missing request fails the comparison.
        auto id = [](const char* format) {
            const Json all = ServiceLog::All();
            for (auto& e : all["ads"])
                if (e["network"] == "admob" && e["format"] == format && e["event"] == "request") return e["id"];
            return Json();
        };
        EXPECT_EQ(id("banner"), development ? AdMob::kSampleBannerID : "ban-1");
        EXPECT_EQ(id("interstitial"), development ? AdMob::kSampleInterstitialID : "int-1");
        // The rewarded unit keeps its configured id in both kinds of build, unlike the two formats
        // above.
        EXPECT_EQ(id("rewarded"), "rew-1") << development;
    }
}

TEST_F(KorvoSdkTest, TheBannerShowsAndHidesOnlyOnceRequested) {
    for (bool requested : {false, true}) {
        Engine::ResetWorld();
        ServiceLog::Clear();
        Json scene = Json::parse(kScene);
        scene["objects"][0]["components"][0]["admobBanner"] = requested;
        KorvoSdk* sdk = Load(scene.dump());
        RunFor(1.1);
        sdk->ShowBanner();
        // Without a banner request both calls do nothing: nothing appears on screen, and not even
        // a hide event is recorded.
        EXPECT_EQ(AdService::OnScreen().size(), requested ? 1u : 0u);
        sdk->HideBanner();
        EXPECT_TRUE(AdService::OnScreen().empty());
        EXPECT_EQ(AdEvents("admob", "banner", "request"), requested ? 1u : 0u);
        EXPECT_EQ(AdEvents("admob", "banner", "hide"), requested ? 1u : 0u);
    }
}

TEST_F(KorvoSdkTest, LevelAndScreenEventsCarryTheirExactNames) {
    KorvoSdk* sdk = Load();
    Step(1);
    // Drops the records made at start-up, such as "Game Start", so that the total below counts
    // only the three calls.
    ServiceLog::Clear();
    sdk->LogLevelUp(3);
    sdk->LogLevelFail(7);
    sdk->LogScreen("Shop");
    std::vector<std::string> seen;
    const Json all = ServiceLog::All();
    for (auto& e : all["analytics"])
        seen.push_back(e["service"].get<std::string>() + ":" + e["kind"].get<std::string>() + ":" +
                       e["name"].get<std::string>());
    // Completing level 3 also announces the start of level 4. A fail is reported under two
    // spellings, with and without the space before the number.
    const std::vector<std::string> names = {"Level Completed 3", "Level Start 4", "Level Up 3",
                                            "Level Fail7",       "Level Fail 7",  "Shop"};
    for (const std::string& n : names)
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](auto& s) { return s.ends_with(":" + n); })) << n;
    ASSERT_GE(seen.size(), 11u);
    EXPECT_EQ(seen.size(), 11u) << "five events for a level up, three for a fail, three for a screen";
}

}  // namespace
}  // namespace bm::test
