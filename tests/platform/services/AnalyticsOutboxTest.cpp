// The durable outbox: what goes in stays until removed, across reopening, a full outbox, a damaged
// file, and a process killed while it writes and sends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "../../support/LocalCollector.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSender.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

class AnalyticsOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bm-outbox-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "analytics.db").string();
        Log::Clear();
        Log::SetEcho(false);
    }
    void TearDown() override { fs::remove_all(dir); }

    static nlohmann::json Body(int n) { return {{"kind", "custom"}, {"name", "e" + std::to_string(n)}, {"value", n}}; }
    static std::vector<std::string> Names(const std::vector<AnalyticsOutbox::Event>& events) {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.body["name"]);
        return out;
    }

    fs::path dir;
    std::string path;
};

TEST_F(AnalyticsOutboxTest, EventsStayInOrderPerServiceUntilRemovedAndSurviveReopening) {
    std::set<std::string> ids;
    {
        AnalyticsOutbox box;
        ASSERT_TRUE(box.Open(path, 1000));
        for (int i = 0; i < 6; ++i) ids.insert(box.Add(i % 2 ? "facebook" : "fabric", Body(i), 1000 + i, "run-1"));
        // No close: what Add returned is already in the file, as a second connection sees.
        AnalyticsOutbox other;
        ASSERT_TRUE(other.Open(path, 1000));
        EXPECT_EQ(other.Count(), 6);
        EXPECT_EQ(Names(other.Oldest("fabric", 10)), (std::vector<std::string>{"e0", "e2", "e4"}));
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids.count(""), 0u);

    AnalyticsOutbox box;
    ASSERT_TRUE(box.Open(path, 1000));
    auto facebook = box.Oldest("facebook", 2);
    ASSERT_EQ(Names(facebook), (std::vector<std::string>{"e1", "e3"}));
    EXPECT_EQ(facebook[0].session, "run-1");
    EXPECT_EQ(facebook[0].time, 1001);
    EXPECT_EQ(facebook[0].body, Body(1));
    ASSERT_TRUE(box.Remove({facebook[0].seq, facebook[1].seq}));
    EXPECT_EQ(Names(box.Oldest("facebook", 10)), (std::vector<std::string>{"e5"}));
    EXPECT_EQ(box.Count(), 4);
    EXPECT_EQ(box.Count("fabric"), 3);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(AnalyticsOutboxTest, AFullOutboxDropsTheOldestAndCountsThemPerService) {
    AnalyticsOutbox box;
    ASSERT_TRUE(box.Open(path, 4));
    for (int i = 0; i < 7; ++i) box.Add(i < 2 ? "facebook" : "fabric", Body(i), i, "s");
    EXPECT_EQ(box.Count(), 4);
    EXPECT_EQ(Names(box.Oldest("fabric", 10)), (std::vector<std::string>{"e3", "e4", "e5", "e6"}));
    EXPECT_EQ(box.Dropped("facebook"), 2);
    EXPECT_EQ(box.Dropped("fabric"), 1);
    EXPECT_TRUE(Log::Contains("Analytics outbox: full at 4 events"));
    ASSERT_TRUE(box.ForgetDropped("facebook", 2));
    EXPECT_EQ(box.Dropped("facebook"), 0);
    EXPECT_EQ(box.Dropped("fabric"), 1);
}

// The sender removes through its own connection; the cap must not count events it already took
// out, and an event added after the newest was removed still comes after it.
TEST_F(AnalyticsOutboxTest, TheCapAndTheOrderHoldWhileAnotherConnectionRemoves) {
    AnalyticsOutbox box, sender;
    ASSERT_TRUE(box.Open(path, 4));
    ASSERT_TRUE(sender.Open(path, 4));
    for (int i = 0; i < 4; ++i) box.Add("facebook", Body(i), i, "s");
    auto taken = sender.Oldest("facebook", 10);
    ASSERT_EQ(taken.size(), 4u);
    ASSERT_TRUE(sender.Remove({taken[2].seq, taken[3].seq}));
    box.Add("facebook", Body(4), 4, "s");
    box.Add("facebook", Body(5), 5, "s");
    EXPECT_EQ(box.Dropped("facebook"), 0);
    auto after = sender.Oldest("facebook", 10);
    ASSERT_EQ(Names(after), (std::vector<std::string>{"e0", "e1", "e4", "e5"}));
    EXPECT_GT(after[2].seq, taken[3].seq);
    box.Add("facebook", Body(6), 6, "s");
    EXPECT_EQ(box.Dropped("facebook"), 1);
    EXPECT_EQ(Names(sender.Oldest("facebook", 10)), (std::vector<std::string>{"e1", "e4", "e5", "e6"}));
    EXPECT_EQ(sender.Count(), 4);
}

// A file written by the earlier outbox (AUTOINCREMENT seq, an id index, a counter row) is taken
// over with its events, dropped counts and stored values, not set aside as damaged.
TEST_F(AnalyticsOutboxTest, AnEarlierOutboxKeepsItsEventsAndValues) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* sql =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
            "service TEXT NOT NULL, time REAL NOT NULL, session TEXT NOT NULL, body TEXT NOT NULL);"
            "CREATE INDEX events_by_service ON events (service, seq);"
            "CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
            "INSERT INTO meta VALUES ('count', '2'), ('dropped.facebook', '3'), ('userId', 'u-1');"
            "INSERT INTO events VALUES (7, 'id-7', 'facebook', 7, 'old', '{\"name\":\"e7\"}');"
            "INSERT INTO events VALUES (9, 'id-9', 'facebook', 9, 'old', '{\"name\":\"e9\"}');";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    for (int run = 0; run < 2; ++run) {
        AnalyticsOutbox box;
        ASSERT_TRUE(box.Open(path, 100));
        EXPECT_FALSE(Log::Contains("damaged"));
        EXPECT_EQ(box.Meta("userId"), "u-1");
        EXPECT_EQ(box.Dropped("facebook"), 3);
        EXPECT_FALSE(box.Add("facebook", Body(run), run, "new").empty());
        auto events = box.Oldest("facebook", 10);
        ASSERT_EQ(events.size(), 3u + run);
        EXPECT_EQ(events[0].id, "id-7");
        EXPECT_EQ(events[1].body["name"], "e9");
        EXPECT_GT(events[2].seq, 9);
        EXPECT_EQ(box.Count(), 3 + run);
    }
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_FALSE(fs::exists(path + ".damaged"));
}

TEST_F(AnalyticsOutboxTest, ADamagedFileIsKeptAsideAndAFreshOutboxStarted) {
    const std::string damaged[] = {
        std::string(8192, 'z'),                                            // not a database at all
        std::string("SQLite format 3") + '\0' + std::string(100, '\x7f'),  // a broken header
    };
    for (const std::string& bytes : damaged) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(path, std::ios::binary) << bytes;
        Log::Clear();
        AnalyticsOutbox box;
        EXPECT_TRUE(box.Open(path, 100));
        EXPECT_EQ(box.Path(), path);
        EXPECT_TRUE(Log::Contains("is damaged")) << (Log::Lines().empty() ? "" : Log::Lines()[0].message);
        EXPECT_TRUE(Log::Contains("a fresh outbox started"));
        std::ifstream aside(path + ".damaged", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
        EXPECT_FALSE(box.Add("fabric", Body(1), 1, "s").empty());
        EXPECT_EQ(box.Count(), 1);
    }
}

TEST_F(AnalyticsOutboxTest, AnUnusableFolderKeepsEventsInMemoryAndSaysSo) {
    std::string folder = (dir / "is-a-folder").string();
    fs::create_directories(folder);
    AnalyticsOutbox box;
    EXPECT_FALSE(box.Open(folder, 100));
    EXPECT_TRUE(Log::Contains("events are kept in memory for this run only"));
    EXPECT_FALSE(box.Add("fabric", Body(1), 1, "s").empty());
    EXPECT_EQ(box.Count(), 1);
}

// The delivery promise under SIGKILL: a child records events and sends them to the collector
// while the parent kills it at random moments. Every event the child was told was queued reaches
// the collector in the end; repeats carry the same id, so the collector drops them.
[[noreturn]] void RecordAndSendUntilKilled(const std::string& path, const std::string& url, int report) {
    Log::SetEcho(true);
    auto outbox = std::make_shared<AnalyticsOutbox>();
    if (!outbox->Open(path, 1000000)) _exit(3);
    auto senderBox = std::make_shared<AnalyticsOutbox>();
    if (!senderBox->Open(path, 1000000)) _exit(3);
    AnalyticsDelivery d;
    d.facebookEndpoint = url + "/facebook";
    d.gameAnalyticsEndpoint = url;
    d.gameKey = "game";
    d.secretKey = "secret";
    d.retryFirstSeconds = 0.01;
    d.retryMaxSeconds = 0.05;
    d.batchSize = 7;
    AnalyticsSender sender(senderBox, d, [] { return true; });
    for (int i = 0;; ++i) {
        std::string id = outbox->Add(i % 3 ? "facebook" : "gameAnalytics",
                                     {{"kind", "design"}, {"name", "n" + std::to_string(i)}}, i, "s");
        if (id.empty()) _exit(4);
        id += "\n";
        if (write(report, id.data(), id.size()) != static_cast<ssize_t>(id.size())) _exit(5);
        sender.Wake();
        if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

// The collector runs in a process of its own, forked before this process has any thread: a
// child forked while another thread holds an allocator lock would hang on its first allocation.
// It stores what it accepts as JSON lines and stops when its control pipe closes.
struct CollectorProcess {
    pid_t pid = -1;
    int control = -1;
    int port = 0;

    bool Start(const std::string& storeFile) {
        int portPipe[2], controlPipe[2];
        if (pipe(portPipe) != 0 || pipe(controlPipe) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(portPipe[0]);
            close(controlPipe[1]);
            test::LocalCollector::Options o;
            o.secrets["game"] = "secret";
            o.storeFile = storeFile;
            test::LocalCollector collector(o);
            int p = collector.Start() ? collector.Port() : -1;
            if (write(portPipe[1], &p, sizeof p) != sizeof p) _exit(3);
            char b;
            while (read(controlPipe[0], &b, 1) > 0) {
            }
            collector.Stop();
            _exit(0);
        }
        close(portPipe[1]);
        close(controlPipe[0]);
        control = controlPipe[1];
        bool ok = read(portPipe[0], &port, sizeof port) == sizeof port && port > 0;
        close(portPipe[0]);
        return ok;
    }
    void Stop() {
        if (pid <= 0) return;
        close(control);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
    ~CollectorProcess() { Stop(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

TEST_F(AnalyticsOutboxTest, KilledWhileRecordingAndSendingLosesNoEventAndRepeatsOnlyKnownIds) {
    std::string stored = (dir / "collector.jsonl").string();
    CollectorProcess collector;
    ASSERT_TRUE(collector.Start(stored));
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::set<std::string> queued;
    for (int round = 0; round < 25; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            RecordAndSendUntilKilled(path, collector.Url(), pipeFds[1]);
        }
        close(pipeFds[1]);
        std::string text;
        char buffer[4096];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);  // the first event is queued
        if (n <= 0) {
            int status = 0;
            waitpid(child, &status, 0);
            FAIL() << "round " << round << ": the child ended before queueing, status " << WEXITSTATUS(status);
        }
        text.append(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": exit status " << WEXITSTATUS(status);
        // Only whole lines count: a line cut by the kill was never reported as queued.
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            queued.insert(text.substr(start, end - start));
    }
    // A last run that is left alone drains what the killed ones left behind.
    auto box = std::make_shared<AnalyticsOutbox>();
    ASSERT_TRUE(box->Open(path, 1000000));
    EXPECT_FALSE(Log::Contains("damaged"));
    AnalyticsDelivery d;
    d.facebookEndpoint = collector.Url() + "/facebook";
    d.gameAnalyticsEndpoint = collector.Url();
    d.gameKey = "game";
    d.secretKey = "secret";
    d.retryFirstSeconds = 0.01;
    {
        AnalyticsSender sender(box, d, [] { return true; });
        for (int i = 0; i < 3000 && box->Count() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(box->Count(), 0);
    collector.Stop();

    // The collector kept each id once; the repeats it dropped are the protocol's allowance.
    std::set<std::string> delivered;
    std::ifstream in(stored);
    for (std::string line; std::getline(in, line);) {
        std::string id = nlohmann::json::parse(line)["id"];
        EXPECT_TRUE(delivered.insert(id).second) << "stored twice: " << id;
    }
    size_t missing = 0;
    for (auto& id : queued) missing += delivered.count(id) == 0;
    EXPECT_EQ(missing, 0u) << "of " << queued.size() << " queued events";
    EXPECT_GE(delivered.size(), queued.size());
    EXPECT_GT(queued.size(), 100u) << "the child hardly recorded, so the kills proved little";
}

}  // namespace
}  // namespace bm
