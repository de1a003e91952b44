// Analytics reporter: start-up events and the level results of the end-of-level hooks.
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "../shell/LevelSceneFixture.h"
#include "../support/LocalCollector.h"
#include "analytics/My_Game_Analytics.h"
#include "platform/core/SceneLoader.h"
#include "platform/device/Settings.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/time/Time.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// The reporter is the scene's one component, so the events a test sees after LoadScene come from
// it and not from other game objects.
const char* kScene = R"({ "scene": "Start", "objects": [
  { "name": "Analytics", "components": [ { "type": "My_Game_Analytics" } ] } ] })";

// Tests built on this fixture compare the whole list of events, so an extra, missing or reordered
// event fails them just as a wrong one does.
class My_Game_AnalyticsTest : public LevelSceneFixture {
protected:
    // Returns a copy, so a result taken before ServiceLog::Clear() keeps its entries.
    static Json Events() { return ServiceLog::All()["analytics"]; }
    // Builds an entry with all five keys, because the comparison is between whole JSON objects.
    // Fields left out become an empty object, which does not equal null; a value left empty has to
    // be passed as nullptr.
    static Json Event(const char* service, const char* kind, const std::string& name, Json value,
                      Json fields = Json::object()) {
        return {{"service", service}, {"kind", kind}, {"name", name}, {"value", value}, {"fields", fields}};
    }
};

TEST_F(My_Game_AnalyticsTest, CreationRegistersAndReportsTheStartToFacebookEachTime) {
    LoadScene(kScene);
    EXPECT_EQ(My_Game_Analytics::instance.Get(), Get<My_Game_Analytics>("Analytics"));
    EXPECT_EQ(Events(),
              Json::array({Event("facebook", "initialize", "", nullptr), Event("facebook", "activateApp", "", nullptr),
                           Event("facebook", "appEvent", "Brindlemoor Game is Start", nullptr)}));

    // A reporter created later takes over and reports the start again, without a second init.
    ServiceLog::Clear();
    // The second reporter sits on an object with another name, so that Get can tell it from the
    // first when the instance is checked below.
    auto later = SceneLoader::Read(Json::parse(R"({ "scene": "Again", "objects": [
        { "name": "Analytics2", "components": [ { "type": "My_Game_Analytics" } ] } ] })"),
                                   "again.scene.json", -1);
    // The scene is moved out of the result next, so a failed read has to end the test here.
    ASSERT_TRUE(later) << later.error;
    World::Get().AddScene(std::move(later.scene));
    EXPECT_EQ(My_Game_Analytics::instance.Get(), Get<My_Game_Analytics>("Analytics2"));
    EXPECT_EQ(Events(), Json::array({Event("facebook", "activateApp", "", nullptr),
                                     Event("facebook", "appEvent", "Brindlemoor Game is Start", nullptr)}));
}

TEST_F(My_Game_AnalyticsTest, GameStartIsReportedThreeSecondsOfGameTimeAfterTheSceneStarts) {
    LoadScene(kScene);
    // Drops the start-up events, so the checks below see just what the delayed game start reports.
    ServiceLog::Clear();
    Step(1);
    // With the time scale at 0, five seconds of running must not count towards the delay. A timer
    // that ignored the scale would have fired by the time the list is checked for being empty.
    Time::timeScale = 0;
    RunFor(5);
    Time::timeScale = 1;
    // Together with the single frame before the pause this stays just short of three seconds. The
    // 0.2 after the check brings the total to about 3.1, past the mark.
    RunFor(2.9);
    EXPECT_TRUE(Events().empty());
    RunFor(0.2);
    EXPECT_EQ(Events(),
              Json::array({Event("fabric", "levelStart", "Brindlemoor V(1.8) (Ostrel 2.18.2.1)", nullptr),
                           Event("gameAnalytics", "initialize", "", nullptr),
                           Event("gameAnalytics", "progression", "Brindlemoor", nullptr, {{"status", "Start"}})}));
    EXPECT_TRUE(Log::Contains("event send"));
}

TEST_F(My_Game_AnalyticsTest, LevelResultsGoToAllThreeServicesInOrder) {
    LoadScene(kScene);
    Preferences::Instance().SetLevel(3);
    ServiceLog::Clear();
    My_Game_Analytics::instance->Level_Up(3);
    // Names are compared to the last space: the gameAnalytics name ends in one space and the
    // facebook name in two. Changing either in the reporter breaks this test and the delivery
    // tests below.
    EXPECT_EQ(Events(),
              Json::array({Event("fabric", "levelEnd", "Level Complete 3", nullptr),
                           Event("gameAnalytics", "progression", "Level Completed ", 3, {{"status", "Complete"}}),
                           Event("facebook", "appEvent", "Level Completed  ", 3.0)}));
    ServiceLog::Clear();
    // The stored level is still 3 here, so the 7 in the expected events can only come from the
    // argument.
    My_Game_Analytics::instance->Level_Failed(7);
    EXPECT_EQ(Events(), Json::array({Event("fabric", "custom", "Failed At Level 7", nullptr),
                                     Event("gameAnalytics", "progression", "Failed At Level ", 7, {{"status", "Fail"}}),
                                     Event("facebook", "appEvent", "Failed At Level ", 7.0)}));
}

TEST_F(My_Game_AnalyticsTest, WithoutACollectorEveryEventWaitsInTheOutbox) {
    // Empty settings name no endpoint for any service, so the events have nowhere to go and can be
    // counted at leisure.
    Settings::Set(Json::object());
    // No game time is run after this, so the report due three seconds into the scene is not among
    // the counts below.
    LoadScene(kScene);
    Preferences::Instance().SetLevel(3);
    My_Game_Analytics::instance->Level_Up(3);
    AnalyticsService::RecordCustomException("Facebook Exception", "Initialization Problem Detials: ", "boom");
    AnalyticsOutbox& box = AnalyticsService::Outbox();
    // activateApp and the start event, the session's start, the three level results and the crash report.
    EXPECT_EQ(box.Count("facebook"), 3);
    EXPECT_EQ(box.Count("gameAnalytics"), 2);
    EXPECT_EQ(box.Oldest("gameAnalytics", 1)[0].body["kind"], "sessionStart");
    EXPECT_EQ(box.Count("fabric"), 2);
    // Oldest lists events in the order they were queued. Level_Up queued its fabric event first,
    // so the crash report is the second, at index 1.
    auto crash = box.Oldest("fabric", 2)[1];
    EXPECT_EQ(crash.body["kind"], "crashReport");
    EXPECT_EQ(crash.body["fields"]["text"], "boom");
    // A queued body differs from the entry in the service log: it does not repeat the service, and
    // its fields gain an attempt number, 1 for this first completion.
    EXPECT_EQ(box.Oldest("gameAnalytics", 2)[1].body, Json({{"kind", "progression"},
                                                            {"name", "Level Completed "},
                                                            {"value", 3},
                                                            {"fields", {{"status", "Complete"}, {"attempt", 1}}}}));
}

// A playthrough's reports against a collector: with consent they arrive signed; with the collector
// off they wait in the outbox file and arrive at the next run.
class AnalyticsDeliveryTest : public My_Game_AnalyticsTest {
protected:
    // The process id in the folder name keeps test processes running side by side apart, and
    // remove_all clears what an earlier process with the same id may have left. The settings must
    // be loaded before the collector is made, because the game key and the secret it checks
    // signatures with are read from them.
    void SetUp() override {
        My_Game_AnalyticsTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("bm-analytics-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::string error;
        ASSERT_TRUE(Settings::LoadBase(std::string(BM_SOURCE_DIR) + "/content/settings.json", error)) << error;
        LocalCollector::Options o;
        o.secrets[Settings::String("/analytics/gameAnalytics/gameKey")] =
            Settings::String("/analytics/gameAnalytics/secretKey");
        collector = std::make_unique<LocalCollector>(o);
        ASSERT_TRUE(collector->Start());
    }
    // The service goes first, since it is the one that uses both the collector and the outbox
    // file. The folder is deleted after that, and the base fixture is torn down last.
    void TearDown() override {
        AnalyticsService::Reset();
        collector.reset();
        Settings::Set(Json::object());
        std::filesystem::remove_all(dir);
        My_Game_AnalyticsTest::TearDown();
    }
    // Sends all three services to one collector, told apart by path: gameAnalytics at the root,
    // the other two below it. Retries wait between 0.02 and 0.1 seconds, so a failed delivery is
    // tried again well within a test's patience. Call it before Play, so that the events are
    // queued in this test's own outbox file.
    void PointAt(const std::string& url) {
        std::string error;
        ASSERT_TRUE(Settings::ApplyOverrideJson({{"analytics",
                                                  {{"outbox", (dir / "analytics.db").string()},
                                                   {"retry", {{"firstSeconds", 0.02}, {"maxSeconds", 0.1}}},
                                                   {"gameAnalytics", {{"endpoint", url}}},
                                                   {"facebook", {{"endpoint", url + "/facebook"}}},
                                                   {"fabric", {{"endpoint", url + "/fabric"}}}}}},
                                                "test", error))
            << error;
    }
    // Produces the eleven events of kPlaythrough. The 3.1 seconds carry the run past the
    // three-second delay of the game start.
    void Play() {
        LoadScene(kScene);
        RunFor(3.1);  // the game start
        Preferences::Instance().SetLevel(3);
        My_Game_Analytics::instance->Level_Up(3);
        My_Game_Analytics::instance->Level_Failed(7);
    }
    // A multiset, because arrival order between the services is not fixed while the number of
    // copies matters: an event delivered twice shows up as a difference.
    std::multiset<std::string> Arrived() const {
        std::multiset<std::string> names;
        // Each event is named by the first key it has of event_id, name and category. The
        // session's start has just a category and becomes "gameAnalytics:user"; activateApp has
        // none of them and becomes "facebook:".
        for (auto& e : collector->Events())
            names.insert(e.service + ":" +
                         e.event.value("event_id", e.event.value("name", e.event.value("category", ""))));
        return names;
    }
    // Its size is also the number of events the tests wait for, so a new report in Play needs its
    // entry here.
    const std::multiset<std::string> kPlaythrough = {"facebook:",  // activateApp
                                                     "facebook:Brindlemoor Game is Start",
                                                     "fabric:Brindlemoor V(1.8) (Ostrel 2.18.2.1)",
                                                     "gameAnalytics:user",  // the session's start
                                                     "gameAnalytics:Start:Brindlemoor",
                                                     "fabric:Level Complete 3",
                                                     "gameAnalytics:Complete:Level Completed ",
                                                     "facebook:Level Completed  ",
                                                     "fabric:Failed At Level 7",
                                                     "gameAnalytics:Fail:Failed At Level ",
                                                     "facebook:Failed At Level "};

    std::filesystem::path dir;
    std::unique_ptr<LocalCollector> collector;
};

TEST_F(AnalyticsDeliveryTest, APlaythroughArrivesSignedOnceThePolicyIsAgreed) {
    PointAt(collector->Url());
    Play();
    // Real time, not game time: twice the longest retry delay, so a sender that ignored the
    // missing consent would have had its chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(collector->Events().empty()) << "sent before consent";
    // Consent comes after the events were queued, and they must then go out without a restart.
    Store::Instance().SetInt("PolicyAgreed", 1);
    ASSERT_TRUE(collector->WaitForEvents(kPlaythrough.size(), 10));
    EXPECT_EQ(Arrived(), kPlaythrough);
    EXPECT_EQ(collector->BadSignatures(), 0);
}

TEST_F(AnalyticsDeliveryTest, WithTheCollectorOffTheEventsArriveAtTheNextRun) {
    // Agreed from the start, so the stopped collector is the one thing holding the events back.
    Store::Instance().SetInt("PolicyAgreed", 1);
    std::string url = collector->Url();
    collector->Stop();
    PointAt(url);
    Play();
    // Waits at most 500 rounds of 10 ms, about five seconds, and stops as soon as the line
    // appears.
    for (int i = 0; i < 500 && !Log::Contains("events stay queued"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Step(1);  // the sender's lines reach the log at the end of a frame
    }
    EXPECT_TRUE(Log::Contains("events stay queued"));
    AnalyticsService::Shutdown();

    // The next run finds the collector up again, on a port of its own: taking the old one back
    // could race another process for it.
    LocalCollector::Options o;
    o.secrets[Settings::String("/analytics/gameAnalytics/gameKey")] =
        Settings::String("/analytics/gameAnalytics/secretKey");
    collector = std::make_unique<LocalCollector>(o);
    ASSERT_TRUE(collector->Start());
    // The address is new but the outbox path is the same, which is how the next run finds the
    // events of the first.
    PointAt(collector->Url());
    AnalyticsService::Start();  // the next run
    // The first run's session ended at its shutdown; the next one has started.
    std::multiset<std::string> expected = kPlaythrough;
    // This makes thirteen events, with "gameAnalytics:user" now in twice, once for each session.
    expected.insert({"gameAnalytics:session_end", "gameAnalytics:user"});
    EXPECT_EQ(AnalyticsService::Outbox().Count(), static_cast<std::int64_t>(expected.size()));
    ASSERT_TRUE(collector->WaitForEvents(expected.size(), 10));
    EXPECT_EQ(Arrived(), expected);
    // The collector can hold an event a moment before the outbox has dropped it, so the count is
    // polled instead of read once.
    for (int i = 0; i < 500 && AnalyticsService::Outbox().Count() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(AnalyticsService::Outbox().Count(), 0);
}

}  // namespace
}  // namespace bm::test
