// The game killed at random moments of a playthrough, while it writes the store and the analytics
// outbox: every start after a kill finds both files whole, holding everything they held just
// before the kill (progress never goes back, no event goes missing).
//
// BM_KILLS sets how many kills (10 by default); the long check of the README takes 200:
//   BM_KILLS=200 build/default/tests/brindlemoor_tests --gtest_filter='KilledPlaythrough*'
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "app/RunnerFixture.h"
#include "platform/core/Log.h"
#include "platform/device/Store.h"
#include "platform/services/AnalyticsOutbox.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;

// From the first launch's consent (agreed already) through the menu into level 1; the bots then
// play level after level to the end of the game, saving at every menu opening, level choice and
// level result, and reporting each start and result to the outbox.
constexpr const char* kPlaythrough =
    "store-int PolicyAgreed 1\n"
    "at 4.5 click Canvas/MainMenu/Play\n"
    "at 4.8 click Canvas/LevelSelection/Levels/Level1\n"
    "run 700\n";

// About how long a whole playthrough runs here; kills fall anywhere in it.
constexpr int kRunMicroseconds = 1600000;

int Kills() {
    const char* given = std::getenv("BM_KILLS");
    int n = given ? std::atoi(given) : 0;
    return n > 0 ? n : 10;
}

// What the files held at one moment, read as another program would while the game runs.
struct Seen {
    std::map<std::string, std::string> store;
    std::set<std::string> events;
};

class KilledPlaythroughTest : public RunnerFixture {
protected:
    pid_t StartGame(const std::string& scenario) {
        pid_t child = fork();
        if (child == 0) {
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (chdir(BM_SOURCE_DIR) != 0) _exit(126);
            execl(BM_BINARY, BM_BINARY, "--headless", "--autoplay", "--store", store.c_str(), "--scenario",
                  scenario.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }
    // Rows of a file that may not hold its table yet (the game is just making it): none then.
    static std::vector<std::pair<std::string, std::string>> Rows(const std::string& file, const char* sql) {
        std::vector<std::pair<std::string, std::string>> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW) {
                    auto text = [&](int c) {
                        const unsigned char* t = sqlite3_column_text(s, c);
                        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
                    };
                    rows.emplace_back(text(0), text(1));
                }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return rows;
    }
    Seen Look() const {
        Seen seen;
        for (auto& [key, value] : Rows(store, "SELECT key, value FROM store")) seen.store[key] = value;
        for (auto& [id, unused] : Rows(outbox, "SELECT id, seq FROM events")) seen.events.insert(id);
        return seen;
    }
    // Opens both files as the next start does; empty when they are whole and hold all of `before`.
    std::string Check(const Seen& before, Seen& now) {
        std::string problems;
        Log::Clear();
        {
            Store s;
            if (!s.Open(store) || !s.LastError().empty()) problems += "store: " + s.LastError() + "; ";
            for (auto& [key, value] : before.store) {
                if (!s.Has(key)) problems += "store lost \"" + key + "\"; ";
            }
            auto grew = [&](const char* key) {
                auto was = before.store.find(key);
                if (was != before.store.end() && s.GetInt(key) < std::stoi(was->second))
                    problems += std::string(key) + " went back from " + was->second + " to " +
                                std::to_string(s.GetInt(key)) + "; ";
            };
            grew("levelUnlock");
            grew("rateUs");
            grew("PolicyAgreed");
            if (s.Has("level") && (s.GetInt("level") < 1 || s.GetInt("level") > 15))
                problems += "level " + std::to_string(s.GetInt("level")) + "; ";
        }
        {
            AnalyticsOutbox box;
            if (fs::exists(outbox) && !box.Open(outbox, 1000000)) problems += "the outbox did not open; ";
            std::int64_t readable = 0;
            for (const char* service : {"gameAnalytics", "facebook", "fabric"})
                readable += static_cast<std::int64_t>(box.Oldest(service, 1000000).size());
            if (readable != box.Count()) problems += "unreadable events in the outbox; ";
        }
        for (auto& line : Log::Lines())
            if (line.level != LogLevel::Info) problems += "said: " + line.message + "; ";
        for (auto& entry : fs::directory_iterator(dir_))
            if (entry.path().string().find(".damaged") != std::string::npos)
                problems += "set aside: " + entry.path().filename().string() + "; ";
        now = Look();
        for (auto& id : before.events)
            if (!now.events.count(id)) problems += "event " + id + " lost; ";
        return problems;
    }

    void SetUp() override {
        RunnerFixture::SetUp();
        store = (dir_ / "store.db").string();
        outbox = (dir_ / "analytics.db").string();
    }

    std::string store, outbox;
};

TEST_F(KilledPlaythroughTest, EveryStartAfterAKillFindsTheFilesWholeAndNothingCommittedLost) {
    Log::SetEcho(false);
    const std::string scenario = Write("playthrough.scenario", kPlaythrough);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayUs(0, kRunMicroseconds);
    Seen last;
    const int kills = Kills();
    int killed = 0, progressed = 0;
    for (int round = 0; round < kills; ++round) {
        pid_t game = StartGame(scenario);
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        // What the files hold just before the kill must all be there after it.
        Seen before = Look();
        kill(game, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        killed += WIFSIGNALED(status);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 126) << "the game did not start";
        for (auto& id : last.events) before.events.insert(id);
        for (auto& [key, value] : last.store) before.store.emplace(key, value);
        Seen now;
        std::string problems = Check(before, now);
        ASSERT_EQ(problems, "") << "round " << round;
        progressed += now.events.size() > last.events.size();
        last = now;
    }
    std::printf(
        "%d kills (%d in the middle of a run), %d runs added events; at the end: levelUnlock %s, "
        "rateUs %s, %zu events\n",
        kills, killed, progressed, last.store["levelUnlock"].c_str(), last.store["rateUs"].c_str(), last.events.size());
    EXPECT_GT(progressed, 0) << "no run got as far as its first event, so the kills proved little";
    Log::SetEcho(true);
}

}  // namespace
}  // namespace bm::test
