// Delivery to the local collector: each service in its own protocol, only with consent, and
// nothing lost to failing, refusing, stalling or absent collectors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <regex>
#include <set>
#include <thread>
#include <tuple>

#include "../../support/DatabaseFiles.h"
#include "../../support/LocalCollector.h"
#include "platform/device/Settings.h"
#include "platform/net/Codec.h"
#include "platform/services/AnalyticsSender.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::LocalCollector;
using Mode = LocalCollector::Mode;

// Runs a real sender against a collector on this machine, with a database file between them. The
// test and the sender each hold their own AnalyticsOutbox on that one file: a test adds events
// through `outbox`, the sender takes them through its own, and Count() on the test's side shows
// which rows the sender has removed. A test usually starts a sender, queues events, waits for the
// collector and for an empty queue, and then compares what the collector recorded with what the
// sender logged.
class AnalyticsSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's database. A directory left by an earlier process with the same id is removed
        // first, so each test starts with an empty queue.
        dir = fs::temp_directory_path() / ("bm-sender-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "analytics.db").string();
        Log::SetEcho(false);
        LocalCollector::Options o;
        // The same key and secret that Delivery() gives the sender. If the two differ, the
        // collector answers 401, which the refused key test brings about on purpose.
        o.secrets["5c80ce113aba09b72f5d475dcb0a1428"] = "16cc472e91296c839529e85491535e7e48899a1d";
        collector = std::make_unique<LocalCollector>(o);
        ASSERT_TRUE(collector->Start());
        outbox = std::make_shared<AnalyticsOutbox>();
        // The limit is far above the 30 events of the largest test that uses it, so none is
        // dropped for want of room. The full outbox test opens the file again with a limit of 4.
        ASSERT_TRUE(outbox->Open(path, 100000));
    }
    void TearDown() override {
        // The sender goes first, while the collector it sends to and the file it reads are still
        // there. Both outboxes have to be let go before the directory is removed.
        sender.reset();
        collector.reset();
        outbox.reset();
        fs::remove_all(dir);
    }

    // All three services lead to one collector, with Facebook and Fabric told apart by their path.
    // The URL is read at the time of the call, so a test that puts another collector in place has
    // to ask for a new delivery afterwards.
    AnalyticsDelivery Delivery() const {
        AnalyticsDelivery d;
        d.gameAnalyticsEndpoint = collector->Url();
        d.gameKey = "5c80ce113aba09b72f5d475dcb0a1428";
        d.secretKey = "16cc472e91296c839529e85491535e7e48899a1d";
        d.facebookEndpoint = collector->Url() + "/facebook";
        d.fabricEndpoint = collector->Url() + "/fabric";
        // Kept short so that fixed sleeps can cover whole rounds of trying: with waits of at most
        // 0.1 s, a sleep of 300 ms leaves room for several retries.
        d.timeoutSeconds = 0.3;
        d.retryFirstSeconds = 0.02;
        d.retryMaxSeconds = 0.1;
        d.userId = "user-1";
        return d;
    }
    // Opens a second outbox on the test's file, as a new run of the game would. Tests that start a
    // sender twice reset the first one beforehand, because the assignment destroys the old sender
    // only after the new one is constructed.
    void StartSender(
        AnalyticsDelivery d, std::function<bool()> consent = [] { return true; }) {
        auto own = std::make_shared<AnalyticsOutbox>();
        ASSERT_TRUE(own->Open(path, 100000));
        sender = std::make_unique<AnalyticsSender>(own, std::move(d), std::move(consent));
    }
    // The events of one level result as the reporter queues them.
    void QueueLevel(int level) {
        // One event goes to each service, so every call adds three rows. Fabric carries the level
        // in the name, the other two in `value`. The names end in no space, one space and two
        // spaces, and the tests compare them exactly, so the spaces must stay.
        outbox->Add("fabric", {{"kind", "levelEnd"}, {"name", "Level Complete " + std::to_string(level)}}, 1e9, "s1");
        outbox->Add("gameAnalytics",
                    {{"kind", "progression"},
                     {"name", "Level Completed "},
                     {"value", level},
                     {"fields", {{"status", "Complete"}}}},
                    1e9, "s1");
        outbox->Add("facebook", {{"kind", "appEvent"}, {"name", "Level Completed  "}, {"value", level}}, 1e9, "s1");
        // Without a sender the rows just wait in the file, which lets a test fill the queue before
        // a run starts.
        if (sender) sender->Wake();
    }
    // Polls every 10 ms, so the default of 10 seconds gives 1000 rounds. An empty queue means only
    // that the sender is finished with the rows: refused and unreadable events leave it too, so
    // the tests also look at what the collector took in.
    bool Drained(double seconds = 10) {
        for (int i = 0; i < seconds * 100; ++i) {
            if (outbox->Count() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // A service without events gets no entry at all. Comparing with a map of two services
    // therefore also proves that the third received nothing.
    std::map<std::string, int> PerService() const {
        std::map<std::string, int> n;
        for (auto& e : collector->Events()) ++n[e.service];
        return n;
    }

    fs::path dir;
    std::string path;
    std::unique_ptr<LocalCollector> collector;
    std::shared_ptr<AnalyticsOutbox> outbox;
    std::unique_ptr<AnalyticsSender> sender;
};

TEST_F(AnalyticsSenderTest, EachServiceGetsItsOwnProtocolAndBatchesLeaveOnlyOnceAccepted) {
    StartSender(Delivery());
    QueueLevel(3);
    ASSERT_TRUE(collector->WaitForEvents(3, 10));
    // Arrival is not enough here: the collector has the events before its answer lets the sender
    // remove the rows, so the queue may empty a moment later.
    ASSERT_TRUE(Drained());
    EXPECT_EQ(collector->BadSignatures(), 0);
    auto events = collector->Events();
    ASSERT_EQ(events.size(), 3u);
    for (auto& e : events) {
        if (e.service == "gameAnalytics") {
            EXPECT_EQ(e.event["category"], "progression");
            // The status and the name are joined by a colon, with the trailing space of the name
            // kept.
            EXPECT_EQ(e.event["event_id"], "Complete:Level Completed ");
            EXPECT_EQ(e.event["score"], 3);
            EXPECT_EQ(e.event["user_id"], "user-1");
            EXPECT_EQ(e.event["session_id"], "s1");
            EXPECT_EQ(e.event["client_ts"], 1000000000);
            EXPECT_EQ(e.event["v"], 2);
        } else if (e.service == "facebook") {
            EXPECT_EQ(e.event["name"], "Level Completed  ");
            EXPECT_EQ(e.event["value"], 3);
        } else {
            EXPECT_EQ(e.service, "fabric");
            EXPECT_EQ(e.event["name"], "Level Complete 3");
        }
        EXPECT_FALSE(e.id.empty());
    }
    EXPECT_EQ(collector->Answers()[200], 4);  // the GameAnalytics init call and three batches
}

TEST_F(AnalyticsSenderTest, NothingLeavesBeforeConsentAndEverythingOnceItIsGiven) {
    std::atomic<bool> agreed{false};
    StartSender(Delivery(), [&] { return agreed.load(); });
    QueueLevel(1);
    QueueLevel(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Answers are checked, not just events, so that the GameAnalytics init call is covered too. It
    // carries no event but must also wait for consent.
    EXPECT_TRUE(collector->Answers().empty());
    EXPECT_EQ(outbox->Count(), 6);
    // No Wake() follows, so the sender has to notice the consent by itself.
    agreed = true;
    ASSERT_TRUE(collector->WaitForEvents(6, 10));
    EXPECT_TRUE(Drained());
    EXPECT_EQ(collector->Repeats(), 0);
}

TEST_F(AnalyticsSenderTest, AFailingCollectorKeepsTheEventsQueuedUntilItAccepts) {
    struct Case {
        const char* name;
        Mode mode;
        int status;  // what the collector answers while faulty; 0: no answer (the request times out)
    };
    // The collector's own trouble; a refusal of the events or of the key is not waited out (below).
    const Case cases[] = {{"fail", Mode::Fail, 500}, {"busy", Mode::Busy, 429}, {"stall", Mode::Stall, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        collector->SetMode(c.mode);
        StartSender(Delivery());
        QueueLevel(4);
        if (c.status) {
            ASSERT_TRUE(collector->WaitForAnswers(c.status, 3, 10));  // tried again after failing
        } else {
            // More than twice the time-out of 0.3 s, so at least the first request has been given
            // up by the time the log is read.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));  // past the time-out
        }
        EXPECT_TRUE(collector->Events().empty());
        // Together with the empty list above, this shows that the events are neither delivered nor
        // lost while the collector is in trouble.
        EXPECT_EQ(outbox->Count(), 3);
        // The failures are told on the main thread, through the queue of log lines.
        auto lines = sender->TakeLogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].second.find("events stay queued, next try in"), std::string::npos) << lines[0].second;
        // The secret signs the requests and must not turn up in any log line, whatever the
        // failure.
        for (auto& [level, text] : lines)
            EXPECT_EQ(text.find("16cc472e91296c839529e85491535e7e48899a1d"), std::string::npos);

        collector->SetMode(Mode::Accept);
        ASSERT_TRUE(Drained());
        // Ends the sender before the counts are read, so that no further request can change them.
        sender.reset();
        EXPECT_EQ(PerService(), (std::map<std::string, int>{{"fabric", 1}, {"facebook", 1}, {"gameAnalytics", 1}}));
        // A stalled request the sender gave up on may still be taken in once the collector goes
        // on; the batch is then sent again, and the collector drops the repeats by their ids.
        if (c.status)
            EXPECT_EQ(collector->Repeats(), 0);
        else
            EXPECT_LE(collector->Repeats(), 3);
        // The collector adds up its events, answers and repeats over its whole life, so each case
        // needs a new one. The outbox can stay, since Drained() has just shown it to be empty.
        collector = nullptr;  // a fresh collector for the next case
        LocalCollector::Options o;
        o.secrets["5c80ce113aba09b72f5d475dcb0a1428"] = "16cc472e91296c839529e85491535e7e48899a1d";
        collector = std::make_unique<LocalCollector>(o);
        ASSERT_TRUE(collector->Start());
    }
}

TEST_F(AnalyticsSenderTest, ARefusedKeyEndsDeliveryForTheRunAndNothingIsLost) {
    struct Case {
        const char* name;
        bool wrongSecret;  // else the collector answers every request with 401
    };
    for (const Case& c : {Case{"a wrong secret", true}, Case{"a 401 answer to the batch", false}}) {
        SCOPED_TRACE(c.name);
        AnalyticsDelivery d = Delivery();
        // Two ways to the same 401: here the signature does not match the collector's secret,
        // while in the other case the secret is right and the collector's mode makes it refuse.
        if (c.wrongSecret) d.secretKey = "not the secret";
        // With no endpoint for the other two services, every 401 counted below comes from
        // GameAnalytics alone.
        d.facebookEndpoint.clear();
        d.fabricEndpoint.clear();
        if (!c.wrongSecret) collector->SetMode(Mode::BadSignature);
        StartSender(d);
        QueueLevel(5);
        ASSERT_TRUE(collector->WaitForAnswers(401, 1, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // many retry waits
        // Neither the passing of retry waits nor an explicit wake-up may lead to a second request.
        // The sleep before tests the first, this call the second.
        sender->Wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(collector->Answers()[401], 1) << "asked once, not again in this run";
        // One event was refused and the other two have no endpoint in this run. All three stay in
        // the file.
        EXPECT_EQ(outbox->Count(), 3);
        EXPECT_TRUE(collector->Events().empty());
        auto lines = sender->TakeLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].second.find("nothing more is sent to it in this run"), std::string::npos) << lines[0].second;
        // The next run, with the key right, delivers them.
        sender.reset();
        // Has to come before the new sender starts, or its first request would be refused again
        // and end delivery for that run as well.
        collector->SetMode(Mode::Accept);
        StartSender(Delivery());
        ASSERT_TRUE(collector->WaitForEvents(1, 10));
        // The new delivery has all three endpoints again, so the two events that had nowhere to go
        // leave together with the refused one.
        ASSERT_TRUE(Drained());
        sender.reset();
        collector = nullptr;
        LocalCollector::Options o;
        o.secrets["5c80ce113aba09b72f5d475dcb0a1428"] = "16cc472e91296c839529e85491535e7e48899a1d";
        collector = std::make_unique<LocalCollector>(o);
        ASSERT_TRUE(collector->Start());
    }
}

TEST_F(AnalyticsSenderTest, RefusedEventsAreDroppedWithAWarningAndHoldNothingBack) {
    // A refused batch is sent once, dropped and counted; the events after it still arrive.
    collector->SetMode(Mode::Refuse);
    StartSender(Delivery());
    QueueLevel(1);
    // Here the queue empties because the events were dropped, not because they arrived.
    ASSERT_TRUE(Drained());
    EXPECT_EQ(collector->Answers()[400], 3) << "one try of each service's batch";
    EXPECT_EQ(sender->RejectedEvents(), 3);
    auto lines = sender->TakeLogLines();
    // Each service had a single event in its batch, which gives three lines that each speak of one
    // event.
    ASSERT_EQ(lines.size(), 3u);
    for (auto& [level, text] : lines) {
        EXPECT_EQ(level, LogLevel::Warning);
        EXPECT_NE(text.find("refused 1 events (the batch) with HTTP 400"), std::string::npos) << text;
    }
    collector->SetMode(Mode::Accept);
    QueueLevel(2);
    ASSERT_TRUE(collector->WaitForEvents(3, 10));
    ASSERT_TRUE(Drained());
    // The count has not moved since the first level, so no refused batch was sent a second time.
    EXPECT_EQ(collector->Answers()[400], 3);

    // A collector that names the bad events: only those go, the rest of the batch arrives.
    collector->SetMode(Mode::RejectNamed);
    for (const char* name : {"Fine:1", "Rejected:2", "Fine:3"})
        outbox->Add("gameAnalytics", {{"kind", "design"}, {"name", name}}, 1e9, "s1");
    sender->Wake();
    ASSERT_TRUE(Drained());
    std::set<std::string> arrived;
    // GameAnalytics events are known by their `event_id`, those of the other services by `name`,
    // so the second serves when the first is absent.
    for (auto& e : collector->Events()) arrived.insert(e.event.value("event_id", e.event.value("name", "")));
    EXPECT_TRUE(arrived.count("Fine:1") && arrived.count("Fine:3"));
    EXPECT_FALSE(arrived.count("Rejected:2"));
    // The sender counts over its whole life: three from the refused batches and one named by the
    // collector.
    EXPECT_EQ(sender->RejectedEvents(), 4);
}

TEST_F(AnalyticsSenderTest, AnInitAnsweringNotEnabledSendsNoGameAnalyticsEventsThatRun) {
    collector->SetMode(Mode::Disabled);
    StartSender(Delivery());
    QueueLevel(1);
    ASSERT_TRUE(collector->WaitForEvents(2, 10));  // the other services are not concerned
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A wake-up must not bring about another init or a batch, which the count of answers below
    // would show.
    sender->Wake();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(PerService(), (std::map<std::string, int>{{"fabric", 1}, {"facebook", 1}}));
    // One fewer than the four of a normal run, because the GameAnalytics batch is never sent.
    EXPECT_EQ(collector->Answers()[200], 3) << "one init, two batches, and nothing more";
    EXPECT_EQ(outbox->Count(), 1) << "the GameAnalytics event stays queued";
    auto lines = sender->TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].second.find("\"enabled\": false"), std::string::npos) << lines[0].second;
}

TEST_F(AnalyticsSenderTest, ACollectorDownForAWholeRunGetsEverythingOnceAtTheNextRun) {
    // The port is noted so that the second collector can listen at the address already written
    // into the delivery, which both runs share.
    int port = collector->Port();
    collector->Stop();  // nothing listens on the configured address for this run
    AnalyticsDelivery d = Delivery();
    StartSender(d);
    for (int level = 1; level <= 10; ++level) QueueLevel(level);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sender->Stop();
    sender.reset();
    // Closes the test's own hold on the file as well, so that the next run finds only what was
    // stored on disk.
    outbox.reset();
    EXPECT_FALSE(sender);

    // The next run: a fresh process state, the collector up again on the same address.
    LocalCollector::Options o;
    o.port = port;
    o.secrets[d.gameKey] = d.secretKey;
    collector = std::make_unique<LocalCollector>(o);
    ASSERT_TRUE(collector->Start());
    outbox = std::make_shared<AnalyticsOutbox>();
    ASSERT_TRUE(outbox->Open(path, 100000));
    // Ten levels of three events each have survived the run without a collector.
    EXPECT_EQ(outbox->Count(), 30);
    StartSender(d);
    ASSERT_TRUE(Drained());
    sender.reset();
    EXPECT_EQ(collector->Events().size(), 30u);
    // No event came twice, although the first run had tried to deliver while nothing was
    // listening.
    EXPECT_EQ(collector->Repeats(), 0);
}

TEST_F(AnalyticsSenderTest, TheCountOfEventsDroppedFromAFullOutboxIsReported) {
    outbox = std::make_shared<AnalyticsOutbox>();
    // Opens the same file with room for only four events. Ten are added below, seven for
    // GameAnalytics and then three for Facebook, so six must go. They are the oldest ones, d0 to
    // d5, which leaves d6 and the three Facebook events.
    ASSERT_TRUE(outbox->Open(path, 4));
    for (int i = 0; i < 7; ++i)
        outbox->Add("gameAnalytics", {{"kind", "design"}, {"name", "d" + std::to_string(i)}}, 1, "s");
    for (int i = 0; i < 3; ++i) outbox->Add("facebook", {{"kind", "appEvent"}, {"name", "f"}}, 1, "s");
    // The sender's own outbox has the usual large limit. It learns of the six lost events from the
    // file, not from the object that dropped them.
    StartSender(Delivery());
    ASSERT_TRUE(Drained());
    ASSERT_TRUE(collector->WaitForEvents(4 + 1, 10));  // the four kept and one report
    sender.reset();
    // GameAnalytics is told of the loss by an event id, the other services by a kind of their own.
    // Both forms are gathered, so a report for a service that lost nothing would show up as an
    // extra entry.
    std::map<std::string, nlohmann::json> reports;
    for (auto& e : collector->Events()) {
        if (e.event.value("event_id", "") == "Outbox:Dropped") reports["gameAnalytics"] = e.event["value"];
        if (e.event.value("kind", "") == "outboxDropped") reports[e.service] = e.event["value"];
    }
    EXPECT_EQ(reports, (std::map<std::string, nlohmann::json>{{"gameAnalytics", 6}}));
    // The count is cleared once it has been reported, so the next run does not report the same
    // loss again.
    EXPECT_EQ(outbox->Dropped("gameAnalytics"), 0);
}

// Calls the conversion directly, without a sender or any request, so each field can be checked
// against a known event.
TEST_F(AnalyticsSenderTest, GameAnalyticsEventsTakeTheShapeOfItsCollectorApi) {
    AnalyticsDelivery d = Delivery();
    d.sessionNumber = 4;
    AnalyticsOutbox::Event e;
    e.id = "id-1";
    e.session = "sess";
    // The fraction tells cutting off from rounding: the expected client time is 1700000000, where
    // rounding would give 1700000001.
    e.time = 1700000000.75;
    // Each row holds the body, the expected category, the expected event id and the expected
    // score, with null standing for no score.
    const std::tuple<nlohmann::json, const char*, const char*, nlohmann::json> cases[] = {
        {{{"kind", "progression"}, {"name", "Brindlemoor"}, {"value", nullptr}, {"fields", {{"status", "Start"}}}},
         "progression",
         "Start:Brindlemoor",
         nullptr},
        {{{"kind", "progression"}, {"name", "Failed At Level "}, {"value", 7}, {"fields", {{"status", "Fail"}}}},
         "progression",
         "Fail:Failed At Level ",
         7},
        {{{"kind", "design"}, {"name", "Shop"}, {"value", nullptr}}, "design", "Shop", nullptr},
    };
    for (auto& [body, category, eventId, score] : cases) {
        e.body = body;
        nlohmann::json g = AnalyticsSender::GameAnalyticsEvent(e, d);
        EXPECT_EQ(g["category"], category);
        EXPECT_EQ(g["event_id"], eventId);
        // Asks with contains() first, because reading a missing key from a json object that is not
        // const would add it.
        EXPECT_EQ(g.contains("score") ? g["score"] : nlohmann::json(), score);
        EXPECT_EQ(g["event_uuid"], "id-1");
        EXPECT_EQ(g["session_num"], 4);
        EXPECT_EQ(g["client_ts"], 1700000000);
    }

    // Complete and Fail say which try they end; a start does not.
    const std::tuple<const char*, bool> tries[] = {{"Start", false}, {"Complete", true}, {"Fail", true}};
    for (auto& [status, carries] : tries) {
        SCOPED_TRACE(status);
        // The attempt is present in all three bodies, so its absence from the Start event is the
        // conversion's choice and not a lack of input.
        e.body = {
            {"kind", "progression"}, {"name", "L"}, {"value", 2}, {"fields", {{"status", status}, {"attempt", 3}}}};
        nlohmann::json g = AnalyticsSender::GameAnalyticsEvent(e, d);
        EXPECT_EQ(g.contains("attempt_num") ? g["attempt_num"] : nlohmann::json(),
                  carries ? nlohmann::json(3) : nlohmann::json());
    }

    // The platform and its version come from the settings and this system, not a fixed text.
    const std::regex version(R"((linux|android|ios|mac_osx) [0-9]+(\.[0-9]+){0,2})");
    // "android" is taken over from the settings, while "other" falls back to the system the test
    // runs on, which is expected to be Linux.
    for (const char* platform : {"other", "android"}) {
        SCOPED_TRACE(platform);
        Settings::Set({{"platform", platform}});
        AnalyticsDelivery fromSettings = AnalyticsDelivery::FromSettings();
        EXPECT_EQ(fromSettings.platform, std::string(platform) == "android" ? "android" : "linux");
        EXPECT_TRUE(std::regex_match(fromSettings.osVersion, version)) << fromSettings.osVersion;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the version begins with the platform's name and a space.
        EXPECT_EQ(fromSettings.osVersion.rfind(fromSettings.platform + " ", 0), 0u);
        e.body = {{"kind", "design"}, {"name", "Shop"}};
        nlohmann::json g = AnalyticsSender::GameAnalyticsEvent(e, fromSettings);
        EXPECT_EQ(g["platform"], fromSettings.platform);
        EXPECT_EQ(g["os_version"], fromSettings.osVersion);
    }
    // The settings are shared by the whole process. The checks above do not end the test when they
    // fail, so the settings are cleared for later tests in that case too.
    Settings::Set(nlohmann::json::object());
}

TEST_F(AnalyticsSenderTest, ClientTimesAreSetRightByTheServersClock) {
    // A server whose clock is an hour ahead of this machine's: every event time moves with it.
    LocalCollector::Options o;
    o.secrets["5c80ce113aba09b72f5d475dcb0a1428"] = "16cc472e91296c839529e85491535e7e48899a1d";
    o.clockAheadSeconds = 3600;
    // Replaces the collector from SetUp(), and must happen before Delivery() reads the URL.
    collector = std::make_unique<LocalCollector>(o);
    ASSERT_TRUE(collector->Start());
    StartSender(Delivery());
    QueueLevel(2);
    ASSERT_TRUE(collector->WaitForEvents(3, 10));
    for (auto& e : collector->Events())
        if (e.service == "gameAnalytics") {
            // server_ts counts whole seconds: the second may have turned between its reading and ours.
            EXPECT_NEAR(e.event["client_ts"].get<double>(), 1000000000 + 3600, 1);
        }
}

// An event whose stored row cannot be what the game writes (another program's hand, a damaged
// page) is taken out with one line naming it; it never stops the sender, and the events around it
// arrive. Left in place, it would come first in every batch at every start.
TEST_F(AnalyticsSenderTest, AnEventThatCannotBeReadIsDroppedWithOneLineAndTheRestArrive) {
    struct Bad {
        const char* row;    // (id, service, time, session, body)
        const char* named;  // what the line must say of it
    };
    // The rows differ in where they go wrong: the JSON cannot be parsed, it is valid but not an
    // object, a field has the wrong type, or a column does. In b10 the X prefix makes the body a
    // blob, and in b7 the time is a number but far too large to be one.
    const Bad bad[] = {
        {"('b1', 'facebook', 1e9, 's', '[1, 2]')", "its body is not a JSON object"},
        {"('b2', 'facebook', 1e9, 's', '\"just text\"')", "its body is not a JSON object"},
        {"('b3', 'gameAnalytics', 1e9, 's', '{\"kind\": 5, \"name\": \"x\"}')", "its kind is not text"},
        {"('b4', 'gameAnalytics', 1e9, 's', '{\"kind\": \"progression\", \"fields\": \"Complete\"}')",
         "its fields are not an object"},
        {"('b5', 'fabric', 1e9, 's', '{\"kind\": \"custom\", \"name\": [\"a\"]}')", "its name is not text"},
        {"('b6', 'fabric', 1e9, 's', '{\"kind\": ')", "its body is not JSON"},
        {"('b7', 'facebook', 1e300, 's', '{\"kind\": \"appEvent\"}')", "is no time"},
        {"('b8', 'gameAnalytics', 'soon', 's', '{\"kind\": \"design\"}')", "its time is not a number"},
        {"('', 'fabric', 1e9, 's', '{\"kind\": \"custom\"}')", "is no id"},
        {"('b10', 'facebook', 1e9, 's', X'7b7d')", "its body is not text"},
        {"('b11', 'gameAnalytics', 1e9, 's', '{\"kind\": \"design\", \"value\": {\"n\": 1}}')",
         "its value is not a number"},
    };
    // Good events are queued before and after the bad rows, so the test shows that the sender gets
    // past them as well as up to them.
    QueueLevel(1);
    // Written with plain SQL because most of these rows could not be made through Add(), which
    // builds the row itself.
    for (const Bad& b : bad)
        test::RawSql(path, std::string("INSERT INTO events (id, service, time, session, body) VALUES ") + b.row);
    QueueLevel(2);
    // Started only when every row is in place, so that each service's rows go into one batch. The
    // upper limit of three log lines depends on this.
    StartSender(Delivery());
    ASSERT_TRUE(collector->WaitForEvents(6, 10));
    ASSERT_TRUE(Drained());
    // Stopped but not reset, since the log lines are still to be taken from it.
    sender->Stop();
    EXPECT_EQ(PerService(), (std::map<std::string, int>{{"fabric", 2}, {"facebook", 2}, {"gameAnalytics", 2}}));
    std::string said;
    int lines = 0;
    for (auto& [level, text] : sender->TakeLogLines()) {
        if (text.find("could not be read and were dropped") == std::string::npos) continue;
        ++lines;
        said += text + "\n";
    }
    // One line can name several bad rows, so the lines are joined and each reason is looked for in
    // the whole text.
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 3) << said;  // one a batch: these all fit into one batch of their service
    for (const Bad& b : bad) EXPECT_NE(said.find(b.named), std::string::npos) << b.named << "\n" << said;
}

// The GameAnalytics form is built from whatever body it is given; none stops it.
TEST_F(AnalyticsSenderTest, GameAnalyticsEventsOfBodiesOfAnyShapeNeverThrow) {
    AnalyticsDelivery d = Delivery();
    AnalyticsOutbox::Event e;
    e.id = "id-2";
    // Each row holds the body, the time, the expected category and the expected event id. Parts of
    // the wrong type count as absent: a kind of 5 gives "design", a name of 7 gives an empty name,
    // and a status of 3 gives "Start", so that body becomes "Start:L".
    const std::tuple<nlohmann::json, double, const char*, const char*> cases[] = {
        {nlohmann::json::array({1, 2}), 1.5e9, "design", ""},
        {"text", 1.5e9, "design", ""},
        {{{"kind", 5}, {"name", "n"}}, 1.5e9, "design", "n"},
        {{{"kind", "progression"}, {"name", 7}, {"fields", "Complete"}}, 1.5e9, "progression", "Start:"},
        {{{"kind", "progression"}, {"name", "L"}, {"fields", {{"status", 3}}}}, 1.5e9, "progression", "Start:L"},
        {{{"kind", "design"}, {"name", "x"}}, std::numeric_limits<double>::quiet_NaN(), "design", "x"},
        {{{"kind", "design"}, {"name", "x"}}, 1e300, "design", "x"},
    };
    for (auto& [body, time, category, eventId] : cases) {
        SCOPED_TRACE(body.dump());
        e.body = body;
        e.time = time;
        // Declared outside the macro, which runs its statement in a scope of its own, so that the
        // result can be checked afterwards.
        nlohmann::json g;
        ASSERT_NO_THROW(g = AnalyticsSender::GameAnalyticsEvent(e, d));
        EXPECT_EQ(g["category"], category);
        EXPECT_EQ(g["event_id"], eventId);
        // Matters most for the last two times. Neither NaN nor 1e300 fits an integer, and C++
        // leaves such a conversion undefined, so the time has to be checked before it is
        // converted.
        EXPECT_TRUE(g["client_ts"].is_number_integer());
    }
}

}  // namespace
}  // namespace bm
