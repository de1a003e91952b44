// The durable outbox: what goes in stays until removed, across reopening, a full outbox, a damaged
// file, and a process killed while it writes and sends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "../../support/DatabaseFiles.h"
#include "../../support/LocalCollector.h"
#include "../../support/Watchdog.h"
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

// An outbox holding a few events and the install's values, as a run leaves it.
void MakeOutbox(const std::string& path) {
    AnalyticsOutbox box;
    ASSERT_TRUE(box.Open(path, 100));
    ASSERT_TRUE(box.SetMeta("userId", "u-1"));
    ASSERT_TRUE(box.SetMeta("sessionNumber", "4"));
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(
            box.Add("facebook", {{"kind", "appEvent"}, {"name", "e" + std::to_string(i)}}, 1000 + i, "s").empty());
}

std::vector<std::string> NamesOf(AnalyticsOutbox& box, const std::string& service) {
    std::vector<std::string> out;
    for (auto& e : box.Oldest(service, 100)) out.push_back(e.body.value("name", ""));
    return out;
}

int LinesWith(const std::string& text) {
    int n = 0;
    for (auto& l : Log::Lines()) n += l.message.find(text) != std::string::npos;
    return n;
}

// Files that are not the game's own outbox: a header sqlite cannot use as it stands, or objects
// besides the outbox's tables and index. Each is kept aside as it was and a fresh outbox started;
// where the file's own tables are sound their events and values come along, and nothing the file
// brought runs when events are added.
TEST_F(AnalyticsOutboxTest, AFileThatIsNotOursIsKeptAsideAndAFreshOutboxStarted) {
    using test::PatchByte;
    using test::RawSql;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;  // what the warning must name
        bool eventsKept;     // the file's own tables could still be read
    };
    const Case cases[] = {
        {"a newer schema format in the header", [](const std::string& p) { PatchByte(p, 47, '\x7f'); },
         "unsupported file format", false},
        {"a newer write version in the header", [](const std::string& p) { PatchByte(p, 18, '\x03'); }, "read-only",
         true},
        {"a view in the table's place",
         [](const std::string& p) {
             RawSql(p,
                    "CREATE TABLE queue AS SELECT * FROM events; DROP TABLE events;"
                    "CREATE VIEW events AS SELECT * FROM queue");
         },
         "a view \"events\"", false},
        {"a trigger that deletes the queue",
         [](const std::string& p) {
             RawSql(p, "CREATE TRIGGER wipe AFTER INSERT ON events BEGIN DELETE FROM events WHERE seq < NEW.seq; END");
         },
         "a trigger \"wipe\"", true},
        {"a trigger that never ends",
         [](const std::string& p) {
             RawSql(p,
                    "CREATE TRIGGER spin BEFORE INSERT ON events BEGIN SELECT count(*) FROM (WITH RECURSIVE "
                    "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END");
         },
         "a trigger \"spin\"", true},
        {"an index of another program",
         [](const std::string& p) { RawSql(p, "CREATE INDEX by_time ON events (time)"); }, "an index \"by_time\"",
         true},
        {"a table of another program", [](const std::string& p) { RawSql(p, "CREATE TABLE notes (text)"); },
         "a table \"notes\"", true},
        {"a stored value out of step with its index",
         [](const std::string& p) { test::PatchInTable(p, "meta", "sessionNumber", "sessionNumbeR"); },
         "integrity check failed", true},
        {"a column more in the queue", [](const std::string& p) { RawSql(p, "ALTER TABLE events ADD COLUMN extra"); },
         "its table \"events\" has another shape", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeOutbox(path);
        c.make(path);
        const std::string bytes = test::ReadBytes(path);
        Log::Clear();

        test::Watchdog watchdog(std::chrono::seconds(20), c.name);
        AnalyticsOutbox box;
        ASSERT_TRUE(box.Open(path, 100));
        EXPECT_EQ(LinesWith("is damaged ("), 1);
        EXPECT_EQ(LinesWith(c.reason), 1) << (Log::Lines().empty() ? "" : Log::Lines()[0].message);
        EXPECT_EQ(test::ReadBytes(path + ".damaged"), bytes) << "the file was not kept as it was";
        const std::vector<std::string> kept = {"e0", "e1", "e2"};
        EXPECT_EQ(NamesOf(box, "facebook"), c.eventsKept ? kept : std::vector<std::string>{});
        EXPECT_EQ(box.Meta("userId"), c.eventsKept ? "u-1" : "");

        // The fresh file takes events like any outbox, and the next start finds it quiet.
        EXPECT_FALSE(box.Add("facebook", {{"kind", "appEvent"}, {"name", "e3"}}, 1003, "s").empty());
        EXPECT_EQ(box.Waiting(), 0);
        box.Close();
        Log::Clear();
        AnalyticsOutbox reopened;
        ASSERT_TRUE(reopened.Open(path, 100));
        EXPECT_TRUE(Log::Lines().empty()) << Log::Lines()[0].message;
        EXPECT_EQ(reopened.Count(), c.eventsKept ? 4 : 1);
        EXPECT_FALSE(fs::exists(path + ".damaged.1"));
    }
}

// The values kept with the queue are read as numbers and ids: one that is none is damage. It is
// said once, the file as it was is copied aside, and the value goes; the events stay.
TEST_F(AnalyticsOutboxTest, ABadStoredValueIsRemovedAndTheFileAsItWasKept) {
    struct Case {
        const char* key;
        const char* value;  // SQL
        const char* named;  // what the warning must say of it
    };
    const Case cases[] = {
        {"sessionNumber", "'99999999999999999999'", "\"99999999999999999999\" is not a count"},
        {"sessionNumber", "'-3'", "\"-3\" is not a count"},
        {"sessionNumber", "'12 monkeys'", "is not a count"},
        {"sessionNumber", "X'00ff'", "its value is not text"},
        {"dropped.fabric", "'1e400'", "\"1e400\" is not a count"},
        {"userId", "''", "\"\" is not an id"},
        {"userId", "'u 1\n'", "is not an id"},
        {"count", "'2'", "no value the outbox keeps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeOutbox(path);
        test::RawSql(path,
                     std::string("INSERT OR REPLACE INTO meta (key, value) VALUES ('") + c.key + "', " + c.value + ")");
        Log::Clear();

        AnalyticsOutbox box;
        ASSERT_TRUE(box.Open(path, 100));
        EXPECT_EQ(LinesWith("1 stored value of"), 1);
        EXPECT_EQ(LinesWith(c.named), 1) << (Log::Lines().empty() ? "" : Log::Lines()[0].message);
        EXPECT_EQ(LinesWith("it was removed, and the file as it was is kept as \"" + path + ".damaged\""), 1);
        EXPECT_EQ(box.Meta(c.key), "");
        EXPECT_EQ(box.Meta("userId"), std::string(c.key) == "userId" ? "" : "u-1");
        EXPECT_EQ(NamesOf(box, "facebook"), (std::vector<std::string>{"e0", "e1", "e2"}));
        EXPECT_EQ(
            test::RawColumn(path + ".damaged", std::string("SELECT count(*) FROM meta WHERE key = '") + c.key + "'"),
            std::vector<std::string>{"1"});
        box.Close();
        Log::Clear();
        AnalyticsOutbox reopened;
        ASSERT_TRUE(reopened.Open(path, 100));
        EXPECT_TRUE(Log::Lines().empty());
    }
}

// Another program holding the file never holds up recording: every event gets its id at once,
// waits in memory and in a file beside the outbox, and reaches the outbox as soon as the file is
// free, or, when it stays held to the end, at the next start.
TEST_F(AnalyticsOutboxTest, WhileAnotherProgramHoldsTheFileEventsWaitAndArriveWhenItIsFree) {
    using How = test::HeldFile::How;
    struct Case {
        const char* name;
        How how;
        bool freedDuringTheRun;
    };
    const Case cases[] = {
        {"a write transaction, ended during the run", How::WriteTransaction, true},
        {"a write transaction, held to the end", How::WriteTransaction, false},
        {"the whole file from the start, freed during the run", How::WholeFile, true},
        {"the whole file from the start, held to the end", How::WholeFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeOutbox(path);
        Log::Clear();
        auto holder = std::make_unique<test::HeldFile>(path, c.how);
        ASSERT_TRUE(holder->Held());

        auto box = std::make_unique<AnalyticsOutbox>();
        EXPECT_EQ(box->Open(path, 100), c.how == How::WriteTransaction);
        std::set<std::string> ids;
        for (int i = 3; i < 8; ++i) ids.insert(box->Add("fabric", Body(i), 2000 + i, "held"));
        EXPECT_EQ(ids.size(), 5u);
        EXPECT_EQ(ids.count(""), 0u) << "an event was lost to the lock";
        EXPECT_EQ(box->Waiting(), 5);
        EXPECT_EQ(box->Count("fabric"), 5);
        EXPECT_EQ(AnalyticsWaitingFile::Find(path).size(), 1u);
        // A file held for a moment (the sender's own writes) is not worth a line; one held on is
        // said once, by the outbox's thread, through the main thread's log.
        auto flush = [&] {
            for (auto& [level, text] : box->TakeLogLines()) Log::Write(level, text);
        };
        for (int i = 0; i < 500 && LinesWith("wait in memory and in a file beside it") == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            flush();
        }
        EXPECT_EQ(LinesWith("wait in memory and in a file beside it"), 1);

        if (c.freedDuringTheRun) {
            holder->Release();
            for (int i = 0; i < 1000 && box->Waiting() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(box->Waiting(), 0);
            EXPECT_EQ(test::RawColumn(path, "SELECT count(*) FROM events WHERE service = 'fabric'"),
                      std::vector<std::string>{"5"});
            EXPECT_TRUE(AnalyticsWaitingFile::Find(path).empty());
            flush();
            EXPECT_EQ(LinesWith("can be written again; the 5 events that waited are in it"), 1);
            EXPECT_EQ(LinesWith("wait in memory and in a file beside it"), 1);
            box.reset();
        } else {
            box->Close(50);
            EXPECT_EQ(LinesWith("5 events could not be written to"), 1);
            EXPECT_EQ(LinesWith("they wait beside it for the next start"), 1);
            EXPECT_EQ(AnalyticsWaitingFile::Find(path).size(), 1u);
            box.reset();
            holder->Release();
        }
        // The next start: everything is in the outbox, in order, once; no file waits beside it.
        AnalyticsOutbox next;
        ASSERT_TRUE(next.Open(path, 100));
        EXPECT_EQ(Names(next.Oldest("fabric", 10)), (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7"}));
        std::set<std::string> stored;
        for (auto& e : next.Oldest("fabric", 10)) stored.insert(e.id);
        EXPECT_EQ(stored, ids);
        EXPECT_EQ(next.Count("facebook"), 3);
        EXPECT_TRUE(AnalyticsWaitingFile::Find(path).empty());
        EXPECT_FALSE(fs::exists(path + ".damaged"));
    }
}

// A waiting file of an earlier run is read line by line: what is no event is said and the file is
// copied aside, the events go into the outbox, and a last line cut short by a kill is no damage.
// A file whose run is still going is left to it.
TEST_F(AnalyticsOutboxTest, AWaitingFileOfAnEarlierRunIsTakenInLineByLine) {
    MakeOutbox(path);
    auto line = [](int n) {
        return AnalyticsWaitingFile::Format(
            {"id-" + std::to_string(n), "fabric", 3000.0 + n, "earlier", Body(n).dump()});
    };
    const std::string file = path + ".waiting-0badf11e";
    const std::string timeIsText = R"({"id":"x","service":"fabric","time":"soon","session":"s","body":"{}"})";
    const std::string bodyIsArray = R"({"id":"y","service":"fabric","time":1,"session":"s","body":"[1]"})";
    test::WriteBytes(file, line(10) + "not json\n" + line(11) + timeIsText + "\n" + bodyIsArray + "\n" + line(12) +
                               line(13).substr(0, 30));
    const std::string bytes = test::ReadBytes(file);
    const std::string live = path + ".waiting-0000abcd";
    test::WriteBytes(live, line(20));
    Log::Clear();
    {
        // The run that writes the second file is still going: it holds the file's lock.
        int ready[2], control[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(control), 0);
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(ready[0]);
            close(control[1]);
            int fd = open(live.c_str(), O_RDONLY);
            char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            char b;
            while (read(control[0], &b, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(control[0]);
        char ok = '0';
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        ASSERT_EQ(ok, '1');

        AnalyticsOutbox box;
        ASSERT_TRUE(box.Open(path, 100));
        EXPECT_EQ(Names(box.Oldest("fabric", 10)), (std::vector<std::string>{"e10", "e11", "e12"}));
        EXPECT_EQ(LinesWith("3 lines of \"" + file + "\" held no event"), 1);
        EXPECT_EQ(LinesWith("line 2: it is not a JSON object"), 1);
        EXPECT_EQ(LinesWith("line 4: its \"time\" is not a number"), 1);
        EXPECT_EQ(LinesWith("event \"y\": its body is not a JSON object"), 1);
        EXPECT_EQ(test::ReadBytes(file + ".damaged"), bytes);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::exists(live)) << "the file of a running run was taken";
        close(control[1]);
        waitpid(writer, nullptr, 0);
    }
    AnalyticsOutbox box;
    ASSERT_TRUE(box.Open(path, 100));
    EXPECT_EQ(Names(box.Oldest("fabric", 10)), (std::vector<std::string>{"e10", "e11", "e12", "e20"}));
    EXPECT_FALSE(fs::exists(live));
}

// Events that wait for a held file are as safe from a kill as committed ones: a run killed at
// random moments while another program holds the outbox leaves every event it recorded in its
// waiting file, and the next start takes them all in.
TEST_F(AnalyticsOutboxTest, EventsWaitingForAHeldFileSurviveAKill) {
    MakeOutbox(path);
    test::HeldFile holder(path, test::HeldFile::How::WriteTransaction);
    ASSERT_TRUE(holder.Held());
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    std::set<std::string> recorded;
    for (int round = 0; round < 8; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            AnalyticsOutbox box;
            box.Open(path, 1000000);
            for (int i = 0;; ++i) {
                std::string id = box.Add("fabric", Body(i), 5000 + i, "killed") + "\n";
                if (id.size() == 1 || write(report[1], id.data(), id.size()) != static_cast<ssize_t>(id.size()))
                    _exit(4);
                if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        close(report[1]);
        std::string text;
        char buffer[4096];
        ssize_t n = read(report[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << "round " << round << ": the child recorded nothing";
        text.append(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        while ((n = read(report[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": exit status " << WEXITSTATUS(status);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            recorded.insert(text.substr(start, end - start));
    }
    EXPECT_FALSE(AnalyticsWaitingFile::Find(path).empty());
    holder.Release();

    AnalyticsOutbox box;
    ASSERT_TRUE(box.Open(path, 1000000));
    std::set<std::string> stored;
    for (auto& e : box.Oldest("fabric", 1000000)) stored.insert(e.id);
    size_t missing = 0;
    for (auto& id : recorded) missing += stored.count(id) == 0;
    EXPECT_EQ(missing, 0u) << "of " << recorded.size() << " recorded events";
    EXPECT_GT(recorded.size(), 50u) << "the children hardly recorded, so the kills proved little";
    EXPECT_TRUE(AnalyticsWaitingFile::Find(path).empty());
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_EQ(LinesWith("held no event"), 0);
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
