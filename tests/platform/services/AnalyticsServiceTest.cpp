// The analytics services' start: the install's values kept with the outbox are read as the
// numbers and ids they must be, so a damaged one never stops the game.
#include <unistd.h>

#include <filesystem>

#include "../../support/DatabaseFiles.h"
#include "../../support/HeadlessTest.h"
#include "platform/device/Settings.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSender.h"
#include "platform/services/AnalyticsService.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own outbox file in a directory named after the process id, so test processes
// running side by side don't share one. SetUp loads the real settings and then overrides the
// outbox path, which must happen before a test calls Start. TearDown resets the static service
// before its directory is deleted.
class AnalyticsServiceTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir = fs::temp_directory_path() / ("bm-analytics-service-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "analytics.db").string();
        std::string error;
        ASSERT_TRUE(Settings::LoadBase(BM_SOURCE_DIR "/content/settings.json", error)) << error;
        ASSERT_TRUE(Settings::ApplyOverrideJson({{"analytics", {{"outbox", path}}}}, "test", error)) << error;
    }
    void TearDown() override {
        AnalyticsService::Reset();
        Settings::Set(nlohmann::json::object());
        fs::remove_all(dir);
        HeadlessTest::TearDown();
    }
    fs::path dir;
    std::string path;
};

// Adds one for each log line that contains the text. A line that contains it twice still counts
// once.
int LinesWith(const std::string& text) {
    int n = 0;
    for (auto& l : Log::Lines()) n += l.message.find(text) != std::string::npos;
    return n;
}

// Each case builds an outbox in an empty directory, plants one stored counter and starts the
// service on it.
TEST_F(AnalyticsServiceTest, TheRunCounterIsReadSafelyAndABadOneStartsTheCountAgain) {
    struct Case {
        const char* stored;  // SQL; nullptr: no counter yet
        const char* next;    // what this run counts
        bool damage;
    };
    // A sound '41' makes this run 42. The twenty-digit number is larger than a 64-bit integer can
    // hold, and the others are negative, trailed by letters, fractional or empty. All of these
    // fall back to 1. An empty text counts as damage, while a missing row is just a first run.
    const Case cases[] = {
        {nullptr, "1", false}, {"'41'", "42", false},  {"'99999999999999999999'", "1", true},
        {"'-5'", "1", true},   {"'12abc'", "1", true}, {"'4.5'", "1", true},
        {"''", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The service of the previous case is reset before the directory it worked in is removed.
        AnalyticsService::Reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            // The inner block ends this outbox's life before the raw SQL and the service use the
            // same file. The user id is there to show that a bad counter costs no other value.
            AnalyticsOutbox box;
            ASSERT_TRUE(box.Open(path, 100));
            box.SetMeta("userId", "u-7");
        }
        if (c.stored)
            RawSql(path, std::string("INSERT INTO meta (key, value) VALUES ('sessionNumber', ") + c.stored + ")");
        // Cleared after the preparation, so the count below covers only what the start itself
        // logs.
        Log::Clear();

        AnalyticsService::Start();
        EXPECT_EQ(AnalyticsService::Outbox().Meta("sessionNumber"), c.next);
        EXPECT_EQ(AnalyticsService::Outbox().Meta("userId"), "u-7");
        // Damage is reported exactly once and leaves a ".damaged" file beside the outbox. A
        // missing or sound counter does neither.
        EXPECT_EQ(LinesWith("key \"sessionNumber\""), c.damage ? 1 : 0);
        EXPECT_EQ(fs::exists(path + ".damaged"), c.damage);
        // The outbox must still take events after the repair, so one is queued and counted.
        AnalyticsService::FabricCustomEvent("after the start");
        EXPECT_EQ(AnalyticsService::Outbox().Count("fabric"), 1);
    }
}

TEST_F(AnalyticsServiceTest, CompleteAndFailCarryTheTryOfTheirLevelAcrossRuns) {
    using P = AnalyticsService::Progression;
    // Reads the newest queued event, the last in oldest-first order, so something must be queued
    // already. The -1 stands for an event without an attempt.
    auto lastAttempt = [] {
        auto queued = AnalyticsService::Outbox().Oldest("gameAnalytics", 1000);
        return queued.back().body["fields"].value("attempt", -1);
    };
    AnalyticsService::Start();
    AnalyticsService::GameAnalyticsProgression(P::Start, "Brindlemoor");
    EXPECT_EQ(lastAttempt(), -1) << "a start carries none";
    struct Step {
        P status;
        int level;
        int attempt;
    };
    // Counts are kept per level. Level 7 fails as tries 1 and 2, level 3 completes on its own try
    // 1, and level 7 then completes as try 3. Completing ends the count, so the next failure of
    // level 7 is try 1 again.
    const Step steps[] = {{P::Fail, 7, 1}, {P::Fail, 7, 2}, {P::Complete, 3, 1}, {P::Complete, 7, 3}, {P::Fail, 7, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        AnalyticsService::GameAnalyticsProgression(
            step.status, step.status == P::Fail ? "Failed At Level " : "Level Completed ", step.level);
        EXPECT_EQ(lastAttempt(), step.attempt);
    }
    // The next run goes on counting: level 7 failed once since it was completed.
    AnalyticsService::Reset();
    // The directory is not emptied between the two runs, so this start finds what the first run
    // stored.
    AnalyticsService::Start();
    AnalyticsService::GameAnalyticsProgression(P::Complete, "Level Completed ", 7);
    EXPECT_EQ(lastAttempt(), 2);
}

TEST_F(AnalyticsServiceTest, EachRunStartsItsSessionFirstAndEndsItAndACrashedOneEndsAtTheNextStart) {
    // Picks only session starts and ends out of the queue, keeping their order.
    auto sessions = [] {
        std::vector<AnalyticsOutbox::Event> out;
        for (auto& e : AnalyticsService::Outbox().Oldest("gameAnalytics", 1000))
            if (e.body["kind"] == "sessionStart" || e.body["kind"] == "sessionEnd") out.push_back(e);
        return out;
    };
    AnalyticsService::Start();
    AnalyticsService::GameAnalyticsDesign("during the run");
    auto first = sessions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].body["kind"], "sessionStart");
    // The oldest event overall must be the session start, so nothing was queued ahead of it.
    EXPECT_EQ(AnalyticsService::Outbox().Oldest("gameAnalytics", 1)[0].id, first[0].id) << "the first of the session";
    AnalyticsService::Shutdown();
    AnalyticsService::Start();  // the next run
    auto second = sessions();
    // Three events are the first start, its end and the second start. The end carries the first
    // run's session id, not that of the run now open.
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1].body["kind"], "sessionEnd");
    EXPECT_EQ(second[1].session, first[0].session);
    EXPECT_GE(second[1].body["value"].get<int>(), 0);
    EXPECT_EQ(second[1].body["fields"]["sessionNum"], 1);
    EXPECT_EQ(second[2].body["kind"], "sessionStart");
    EXPECT_NE(second[2].session, first[0].session);

    // A run that was killed left its session open, last seen 250 s after its start: the next start
    // ends it with that length, under its own session and number, before its own session starts.
    AnalyticsService::Reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        AnalyticsOutbox box;
        ASSERT_TRUE(box.Open(path, 100));
        // The length is last seen minus start, 1250 - 1000 = 250, and the end event is dated 1250,
        // not the time of the new start.
        box.SetMeta("openSession", R"({"session": "killed", "number": 41, "start": 1000, "seen": 1250})");
    }
    AnalyticsService::Start();
    auto after = sessions();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].session, "killed");
    EXPECT_EQ(after[0].body["value"], 250);
    EXPECT_EQ(after[0].body["fields"]["sessionNum"], 41);
    EXPECT_EQ(after[0].time, 1250);
    EXPECT_EQ(after[1].body["kind"], "sessionStart");
    EXPECT_FALSE(fs::exists(path + ".damaged")) << "the open session is a value the outbox keeps";

    // GameAnalytics hears them as a user event and a session end with its length.
    AnalyticsDelivery d;
    // The delivery says 42 while the ended session was number 41. The event's own number must win,
    // or the end would be booked to the wrong session.
    d.sessionNumber = 42;
    nlohmann::json end = AnalyticsSender::GameAnalyticsEvent(after[0], d);
    EXPECT_EQ(end["category"], "session_end");
    EXPECT_EQ(end["length"], 250);
    EXPECT_EQ(end["session_num"], 41);
    EXPECT_EQ(end["session_id"], "killed");
    EXPECT_EQ(AnalyticsSender::GameAnalyticsEvent(after[1], d)["category"], "user");
}

}  // namespace
}  // namespace bm::test
