// The test-ad service: each network and format loads, fails or never answers as the settings say,
// a shown ad ends on its own after showSeconds with its outcome, and every step is recorded.
#include "../../support/HeadlessTest.h"
#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/services/AdService.h"

namespace bm::test {
namespace {

// Runs AdService against simulated time. A test writes a testAds settings block with Use, calls
// Request or Initialize, moves time on with RunFor until the load is due, and only then calls
// Show. It then compares what the listeners heard, what IsLoaded and FullScreenUp answer, or what
// the service log recorded. Settings and the service are reached through static calls, so state
// outlives a single step, and the fixture puts the settings back after each test.
class AdServiceTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Copied once the base fixture is up and restored before it goes down, so both settings
        // calls run inside the base fixture's lifetime.
        saved_ = Settings::All();
    }
    void TearDown() override {
        Settings::Set(saved_);
        HeadlessTest::TearDown();
    }
    // The block is keyed by network, then format, then option, as in admob, rewarded, loadSeconds.
    void Use(const Json& testAds) { Settings::Set({{"testAds", testAds}}); }
    // Flattens each ad record to "network format event" in log order, so one comparison checks
    // both content and sequence.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        const Json all = ServiceLog::All();
        // The lookup on a const Json cannot create a missing key, so "ads" must exist here.
        for (auto& e : all["ads"])
            out.push_back(e["network"].get<std::string>() + " " + e["format"].get<std::string>() + " " +
                          e["event"].get<std::string>());
        return out;
    }
    Json saved_;
};

TEST_F(AdServiceTest, EachFillAnswersAfterItsLoadTimeInUnscaledTime) {
    Use({{"admob",
          {{"interstitial", {{"fill", "load"}, {"loadSeconds", 2}}},
           {"rewarded", {{"fill", "fail"}, {"loadSeconds", 1}, {"error", "No fill"}}},
           {"banner", {{"fill", "never"}}}}}});
    std::vector<std::string> heard;
    // The callbacks outlive this call, so they copy the format name; heard belongs to the test and
    // is shared by reference.
    auto listen = [&](const std::string& what) {
        AdListener l;
        l.loaded = [&heard, what] { heard.push_back(what + " loaded"); };
        l.failed = [&heard, what](const std::string& e) { heard.push_back(what + " failed: " + e); };
        return l;
    };
    for (const char* format : {"interstitial", "rewarded", "banner"})
        AdService::Request("admob", format, "unit", listen(format));
    // Unscaled time: a paused game does not hold the SDK back.
    Time::timeScale = 0;
    // At 1.5 s only the one-second failure is due; the next step reaches 2.5 s and passes the
    // interstitial's two seconds.
    RunFor(1.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded failed: No fill"}));
    EXPECT_FALSE(AdService::IsLoaded("admob", "interstitial"));
    RunFor(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded failed: No fill", "interstitial loaded"}));
    EXPECT_TRUE(AdService::IsLoaded("admob", "interstitial"));
    EXPECT_FALSE(AdService::IsLoaded("admob", "rewarded"));
    RunFor(60);
    EXPECT_FALSE(AdService::IsLoaded("admob", "banner")) << "never answers";
    EXPECT_EQ(heard.size(), 2u);

    // A fill the service does not know is named in the log and never answers.
    Use({{"admob", {{"interstitial", {{"fill", "sometimes"}}}}}});
    // This pair counted as loaded above, so the check below also shows that the earlier fill no
    // longer counts.
    AdService::Request("admob", "interstitial", "unit");
    RunFor(2);
    EXPECT_FALSE(AdService::IsLoaded("admob", "interstitial"));
    EXPECT_TRUE(Log::Contains("testAds/admob/interstitial/fill"));

    // A format the settings leave out loads after one second.
    AdService::Request("audienceNetwork", "native", "n");
    RunFor(1.1);
    EXPECT_TRUE(AdService::IsLoaded("audienceNetwork", "native"));
}

TEST_F(AdServiceTest, AShownAdEndsByItsOutcomeAndMustBeLoadedAgain) {
    struct Case {
        const char* network;
        const char* format;
        const char* outcome;
        std::vector<std::string> heard;
    };
    // Only the "reward" outcome on a rewarded format adds a reward call; "close" and "skip" sound
    // the same to the listener.
    const Case cases[] = {
        {"admob", "rewarded", "reward", {"opened", "started", "reward 1 coins", "closed"}},
        {"admob", "rewarded", "close", {"opened", "started", "closed"}},
        {"admob", "rewarded", "skip", {"opened", "started", "closed"}},
        {"admob", "interstitial", "reward", {"opened", "closed"}},  // an interstitial never rewards
        {"audienceNetwork", "rewarded", "reward", {"opened", "started", "reward 1 coins", "closed"}},
    };
    for (const Case& c : cases) {
        // Rows repeat the same network and format, and each must begin with nothing requested for
        // the first Show to be refused.
        AdService::Reset();
        Use({{c.network, {{c.format, {{"loadSeconds", 0.5}, {"showSeconds", 4}, {"outcome", c.outcome}}}}}});
        std::vector<std::string> heard;
        AdListener l;
        l.opened = [&] { heard.push_back("opened"); };
        l.started = [&] { heard.push_back("started"); };
        l.rewarded = [&](double amount, const std::string& type) {
            // The cast gives "1"; std::to_string on the double would give "1.000000".
            heard.push_back("reward " + std::to_string(static_cast<int>(amount)) + " " + type);
        };
        l.closed = [&] { heard.push_back("closed"); };
        EXPECT_FALSE(AdService::Show(c.network, c.format)) << "nothing requested yet";
        AdService::Request(c.network, c.format, "u", l);
        RunFor(0.6);
        ASSERT_TRUE(AdService::Show(c.network, c.format)) << c.format << " " << c.outcome;
        EXPECT_FALSE(AdService::IsLoaded(c.network, c.format)) << "one load, one show";
        EXPECT_FALSE(AdService::Show(c.network, c.format));
        EXPECT_TRUE(AdService::FullScreenUp());
        // With showSeconds at 4, the ad must still be up at 3.9 s and gone at 4.1 s.
        RunFor(3.9);
        EXPECT_TRUE(AdService::FullScreenUp()) << c.format << " " << c.outcome;
        RunFor(0.2);
        EXPECT_FALSE(AdService::FullScreenUp());
        EXPECT_EQ(heard, c.heard) << c.network << " " << c.format << " " << c.outcome;
    }
}

TEST_F(AdServiceTest, TheVendorLoadsItsPlacementsAfterInitialisationAndAgainAfterEachShow) {
    Use({{"vendorVideo",
          {{"supported", true}, {"rewardedVideo", {{"loadSeconds", 1}, {"showSeconds", 2}, {"outcome", "skipped"}}}}}});
    // No Request follows: initialising alone starts the loads. The "ostrel" placements take their
    // settings from "vendorVideo", where "video" has no entry, so the 1.1 s wait relies on the
    // one-second default.
    AdService::Initialize("ostrel", "42");
    RunFor(1.1);
    ASSERT_TRUE(AdService::IsLoaded("ostrel", "video"));
    std::vector<AdService::ShowResult> results;
    ASSERT_TRUE(AdService::Show("ostrel", "rewardedVideo", [&](AdService::ShowResult r) { results.push_back(r); }));
    RunFor(2.1);
    EXPECT_EQ(results, (std::vector<AdService::ShowResult>{AdService::ShowResult::Skipped}));
    // The show ended after 2 s, so this wait covers the one-second reload that follows it.
    RunFor(1.1);
    EXPECT_TRUE(AdService::IsLoaded("ostrel", "rewardedVideo")) << "filled again by itself";
}

TEST_F(AdServiceTest, TheRecordHoldsEveryStepAndAThrowingShowLeavesNoAdOnScreen) {
    Use({{"admob",
          {{"rewarded", {{"loadSeconds", 0.5}, {"showSeconds", 1}, {"outcome", "reward"}}},
           {"interstitial", {{"loadSeconds", 0.5}, {"throwOnShow", true}}}}}});
    AdService::Request("admob", "rewarded", "r");
    AdService::Request("admob", "interstitial", "i");
    RunFor(0.6);
    // The failing show goes first, so the rewarded show after it also proves that the exception
    // does not block later ads.
    EXPECT_THROW(AdService::Show("admob", "interstitial"), std::runtime_error);
    EXPECT_FALSE(AdService::FullScreenUp());
    AdService::Show("admob", "rewarded");
    RunFor(1.1);
    // The whole record is compared, so it must be empty when the test starts. The interstitial has
    // a "show" but no "close", because its show threw.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"admob rewarded request", "admob interstitial request", "admob rewarded load",
                                        "admob interstitial load", "admob interstitial show", "admob rewarded show",
                                        "admob rewarded reward", "admob rewarded close"}));
}

TEST_F(AdServiceTest, ARequestWhileTheAdIsUpLetsItPlayToItsEnd) {
    Use({{"audienceNetwork", {{"interstitial", {{"loadSeconds", 0.5}, {"showSeconds", 3}}}}}});
    int closed = 0;
    AdListener l;
    l.closed = [&] { ++closed; };
    AdService::Request("audienceNetwork", "interstitial", "a", l);
    RunFor(0.6);
    ASSERT_TRUE(AdService::Show("audienceNetwork", "interstitial"));
    // The empty listener keeps the second ad out of the count, so closed can only come from the
    // first.
    AdService::Request("audienceNetwork", "interstitial", "b", {});
    RunFor(1);
    EXPECT_TRUE(AdService::IsLoaded("audienceNetwork", "interstitial")) << "the new ad loaded beside it";
    // That makes 3.1 s on screen, past showSeconds of 3. Closing the first ad must leave the newly
    // loaded one available.
    RunFor(2.1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdService::FullScreenUp());
    EXPECT_TRUE(AdService::IsLoaded("audienceNetwork", "interstitial"));
}

}  // namespace
}  // namespace bm::test
