// The whole game from a fresh installation, run through the headless runner as a player would
// drive it, checked against what the outside world saw in the dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

TEST(PlaythroughTest, FirstLaunchThroughTwoLevelsReportsEachCompletedLevelOnce) {
    const std::string dir = std::string(BM_SOURCE_DIR);
    const std::string dump = (std::filesystem::temp_directory_path() / "bm-playthrough-dump.json").string();
    // A dump left by an earlier run is removed first, so the checks below cannot pass on old
    // results.
    std::filesystem::remove(dump);
    const std::string cmd = "cd '" + dir + "' && SDL_AUDIODRIVER=dummy '" + BM_BINARY +
                            "' --headless --scenario tests/shell/scenarios/PlaythroughFromFirstLaunch.scenario"
                            " --dump '" +
                            dump + "' > /dev/null 2>&1";
    // The shell gives 0 only when both the cd and the game succeed, so a wrong folder or a failed
    // scenario ends the test before the dump is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the playthrough scenario failed; run it by hand to see its lines";

    std::ifstream in(dump);
    nlohmann::json d = nlohmann::json::parse(in);
    EXPECT_EQ(d["scene"], "Game");
    EXPECT_EQ(d["store"]["PolicyAgreed"], 1);
    EXPECT_EQ(d["store"]["levelUnlock"], 3);

    // Indexed by level number, so slot 0 stays unused.
    int completed[3] = {0, 0, 0};
    int failed = 0;
    for (auto& e : d["services"]["analytics"]) {
        if (e["service"] != "gameAnalytics" || e["kind"] != "progression") continue;
        auto status = e["fields"].value("status", std::string());
        // A completion needs a whole number as its value, and the range check keeps the index
        // inside the array. A second Complete for level 1 would make completed[1] 2 and fail the
        // test.
        if (status == "Complete" && e["value"].is_number_integer()) {
            int level = e["value"].get<int>();
            if (level >= 1 && level <= 2) ++completed[level];
        }
        if (status == "Fail") ++failed;
    }
    EXPECT_EQ(completed[1], 1);
    EXPECT_EQ(completed[2], 1);
    EXPECT_EQ(failed, 0);
}

}  // namespace
