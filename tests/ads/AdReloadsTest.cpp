// Reloads after an ad break count game time: the runner's dump of what the ad networks saw, at
// moments before and after a failed and a used interstitial are due again.
#include <fstream>
#include <sstream>

#include "../app/RunnerFixture.h"

namespace bm::test {
namespace {

class AdReloadsTest : public RunnerFixture {
protected:
    // Requests of each network's interstitial when the scenario is cut off at `until`.
    std::pair<int, int> RequestsAt(double until) {
        std::ifstream in(std::string(BM_SOURCE_DIR) + "/tests/ads/AdReloadsCountGameTime.scenario");
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const std::string fixtures = "fixtures/";
        s.replace(s.find(fixtures), fixtures.size(), std::string(BM_SOURCE_DIR) + "/tests/ads/fixtures/");
        // Cut before the first run past `until`, then run to `until`.
        std::istringstream lines(s);
        std::string line, cut;
        while (std::getline(lines, line)) {
            if (line.rfind("run ", 0) == 0 && std::stod(line.substr(4)) > until) break;
            cut += line + "\n";
        }
        s = cut + "run " + std::to_string(until) + "\n";
        const std::string dump = Write("dump.json", "");
        RunResult r = RunScenario(s, "--dump '" + dump + "'");
        EXPECT_EQ(r.status, 0) << r.output;
        std::ifstream d(dump);
        nlohmann::json j = nlohmann::json::parse(d, nullptr, false);
        std::pair<int, int> n{0, 0};
        if (!j.is_object()) return n;
        for (auto& e : j["services"]["ads"]) {
            if (e["format"] != "interstitial" || e["event"] != "request") continue;
            n.first += e["network"] == "admob";
            n.second += e["network"] == "audienceNetwork";
        }
        return n;
    }
};

TEST_F(AdReloadsTest, AFailedAndAUsedInterstitialAreRequestedAgainFiveSecondsOfGameTimeAfterTheBreak) {
    struct Case {
        double until;
        std::pair<int, int> requests;  // AdMob, Audience Network
        const char* when;
    };
    // Start-up asks AdMob once and the Audience Network once per sequence naming it (two).
    const Case cases[] = {
        {19.9, {1, 2}, "paused for 8 s after the break: the timers stand still"},
        {24.9, {1, 2}, "4.9 s of game time since the resume"},
        {25.3, {2, 3}, "5 s of game time since the resume"},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestsAt(c.until), c.requests) << c.when;
}

}  // namespace
}  // namespace bm::test
