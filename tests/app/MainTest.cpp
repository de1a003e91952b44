// The command line as a newcomer meets it: help, bad options, a missing display, the console.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunnerFixture.h"

namespace bm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class MainTest : public RunnerFixture {};

// Splits text into its lines and leaves out the empty ones, so "a\n\nb" gives two. A size of 1
// therefore means one line with something on it, whatever blank lines surround it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

TEST_F(MainTest, ABadOptionOrValueExitsWithTwoAndSaysWhat) {
    // The second member is a piece the output must contain, not the whole message, so the wording
    // around it is free to change.
    struct Case {
        const char* args;
        const char* mustName;
    };
    // Several values parse as numbers and must still be refused: 1e-300 is above zero but no
    // usable frame length, and -5 is no time. 1e400 is too large for a double, and 99999999999
    // does not fit a 32-bit width. The lone --scene lacks its value.
    const Case cases[] = {
        {"--no-such-option", "--no-such-option"},
        {"--dt abc", "--dt: \"abc\" is not a number"},
        {"--dt nan", "--dt: \"nan\" is not a number"},
        {"--dt 0", "--dt must be a frame length"},
        {"--dt 1e-300", "--dt must be a frame length"},
        {"--seconds nan", "--seconds: \"nan\" is not a number"},
        {"--seconds -5", "--seconds: \"-5\" is not a time"},
        {"--seconds inf", "--seconds: \"inf\""},
        {"--screenshot-at 1e400", "--screenshot-at: \"1e400\" is out of range"},
        {"--window 99999999999x720", "--window must look like 1280x720"},
        {"--window 1280", "--window must look like 1280x720"},
        {"--scenario tests/app", "tests/app: is a folder"},
        {"--scene", "--scene"},
        {"--screenshot shot.png", "--screenshot needs a window: a headless run draws nothing"},
    };
    for (const Case& c : cases) {
        // All cases share the same checks, so the trace is what tells which arguments failed.
        SCOPED_TRACE(c.args);
        RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.mustName));
    }
    // The refused --screenshot case above must not have left a picture behind.
    EXPECT_FALSE(std::filesystem::exists(std::string(BM_SOURCE_DIR) + "/shot.png"));
    // This one needs a run with a window, which the offscreen driver gives without a screen.
    RunResult realtime = RunBinary("--realtime --seconds 0.1", "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(realtime.status, 2) << realtime.output;
    EXPECT_THAT(realtime.output, HasSubstr("--realtime is for headless runs"));
    // A setting out of its range stops the start, naming the key.
    RunResult r = Run("--settings '" + Write("big.json", R"({"http": {"maxBodyBytes": 1e300}})") + "' --seconds 0.1");
    EXPECT_EQ(r.status, 2) << r.output;
    // The key is named by its dotted path from the top of the settings, so "maxBodyBytes" inside
    // "http" reads http.maxBodyBytes.
    EXPECT_THAT(r.output, HasSubstr("key \"http.maxBodyBytes\" is 1e+300"));
}

TEST_F(MainTest, AnUnknownSceneIsSaidOnceWithTheNamesThatExist) {
    RunResult r = Run("--scene Nope --seconds 0.1");
    EXPECT_EQ(r.status, 2);
    // If two parts of the program each reported the bad name, the count would be 2.
    EXPECT_EQ(Count(r.output, "Nope"), 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("Consent, Splash, MainMenu, LoadingScene, Game"));
}

TEST_F(MainTest, HelpListsTheScenesTheScenarioActionsTheStoreKeysAndTheKeys) {
    RunResult r = RunBinary("--help");
    EXPECT_EQ(r.status, 0);
    // Fragments are looked for one by one, so the help's layout may change but these words may
    // not. The check does not stop at the first miss, so one run lists every missing fragment.
    for (const char* part :
         {"--verbose", "Consent, Splash, MainMenu, LoadingScene, Game", "scene-file FILE", "expect-store KEY",
          "pointer-down X Y", "levelUnlock", "PolicyAgreed", "F11", "wait-downloads [SECONDS]", "--realtime",
          "--serve-web-host", "--content",
          // the keys of the saved-game layout that this game does not use, said so
          "swordSelected, sword1Unlock, sword2Unlock", "kept under the names of the saved-game layout",
          // each machine's keys as Input binds them
          "W S or Up Down drive", "Mobile crane: Q E turn, R F boom up / down",
          "Tower crane: Q E turn the jib, G T trolley", "Excavator: Q E turn the cab"})
        EXPECT_THAT(r.output, HasSubstr(part));
}

TEST_F(MainTest, WithoutADisplayOneLineSaysWhatToDo) {
    // The variables are removed, not emptied. SDL_VIDEODRIVER has to go too, since it could name a
    // driver that needs no display, as the offscreen one in other tests does.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    RunResult game = RunBinary("--scene MainMenu", noDisplay);
    EXPECT_EQ(game.status, 2);
    // An assertion on the exact count, so a library's own complaint next to the game's message
    // fails the test.
    ASSERT_EQ(Lines(game.output).size(), 1u) << game.output;
    EXPECT_THAT(game.output, HasSubstr("no display"));
    EXPECT_THAT(game.output, HasSubstr("--headless"));

    // The script says it before it installs or builds anything.
    RunResult script = Shell(noDisplay + " scripts/run --scene MainMenu");
    EXPECT_EQ(script.status, 2);
    ASSERT_EQ(Lines(script.output).size(), 1u) << script.output;
    EXPECT_THAT(script.output, HasSubstr("--headless"));
}

TEST_F(MainTest, AWindowNobodyCanSeeIsSaidOnce) {
    // Unlike the test above, where no display is named and the start is refused with 2, both of
    // these runs go on and end with 0. The second also removes the other two variables, so that
    // SDL is not led to a different display or driver than the dead one.
    const std::string hidden[] = {"SDL_VIDEODRIVER=offscreen",
                                  // a display named but nobody answering there
                                  "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9876"};
    for (const std::string& env : hidden) {
        SCOPED_TRACE(env);
        const std::string shot = (dir_ / "shot.png").string();
        RunResult r = RunBinary(
            "--store '" + (dir_ / "store.db").string() + "' --screenshot '" + shot + "' --screenshot-at 0.1", env);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Count(r.output, "the window is not shown"), 1) << r.output;
        // The picture is still drawn and written although nobody can see the window.
        EXPECT_TRUE(std::filesystem::exists(shot));
        EXPECT_THAT(r.output, Not(HasSubstr("XDG_RUNTIME_DIR"))) << "the stray line of a display library";
        // A player's window says nothing of the scenes going by.
        EXPECT_THAT(r.output, Not(HasSubstr("[INFO]"))) << r.output;
        // Otherwise the first round's picture would satisfy the second round's check.
        std::filesystem::remove(shot);
    }
}

TEST_F(MainTest, AutoplayWithoutAScenarioPlaysTheWholeGameFromTheConsentPanel) {
    // The log gives the order of events and the dump the state saved at the end; the test needs
    // both.
    const std::string log = (dir_ / "run.log").string(), dump = (dir_ / "dump.json").string();
    RunResult r = Run("--autoplay --seconds 900 --log '" + log + "' --dump '" + dump + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(log);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In this order: the consent panel, agreed to; the menu; the levels one after the other; the end.
    std::vector<std::string> steps = {"scene \"Consent\" loaded", "scene \"Splash\" loaded",
                                      "scene \"MainMenu\" loaded", "scene \"LoadingScene\" loaded"};
    for (int level = 1; level <= 15; ++level) steps.push_back("autoplay: the bot plays level " + std::to_string(level));
    steps.push_back("autoplay: the last level is complete, the game is played through");
    // Each search begins where the previous step was found, so a step that appears just before
    // that point counts as missing. With "MainMenu" at 500, a "LoadingScene" at 300 is not found.
    // Other lines, and repeated scene loads, may stand between the steps.
    size_t at = 0;
    for (const std::string& step : steps) {
        at = text.find(step, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << step;
    }
    const nlohmann::json store = ReadJson(dump)["store"];
    // The default of 0 turns a missing key into a failed comparison instead of an exception.
    EXPECT_EQ(store.value("PolicyAgreed", 0), 1);
    // Fifteen is the last level, so completing it must not push the unlocked level on to 16.
    EXPECT_EQ(store.value("levelUnlock", 0), 15);
    EXPECT_TRUE(store.contains("stars15")) << store.dump();

    // With a scenario the bots play only the levels it enters: nobody answers the consent panel.
    RunResult scenario =
        Run("--autoplay --scenario '" +
            Write("wait.scenario", "run 5\nexpect Canvas/ConsentPanel GameObject.activeInTree true\n") + "'");
    // The checking is done inside the run: the scenario's expect line wants the consent panel
    // still open after five seconds, and the exit status carries the result.
    EXPECT_EQ(scenario.status, 0) << scenario.output;
}

TEST_F(MainTest, WithoutASoundCardOnlyTheGamesOwnWarningSaysSo) {
    // ALSA's own lines about a missing card go to the log; the console keeps one warning at most
    // (none where a card answers).
    RunResult r = Shell(std::string(kWindowEnv) + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa '" +
                        std::string(BM_BINARY) + "' --store '" + (dir_ / "store.db").string() + "' --screenshot '" +
                        (dir_ / "shot.png").string() + "' --screenshot-at 0.1");
    // A missing sound card is no reason to fail: the run still ends with 0.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_THAT(r.output, Not(HasSubstr("ALSA lib"))) << r.output;
    EXPECT_LE(Count(r.output, "no sound output"), 1) << r.output;
}

TEST_F(MainTest, TheConsoleShowsSceneChangesWarningsAndErrorsAndVerboseShowsEveryLine) {
    // Kept apart from the option because the closing summary line starts with the path exactly as
    // it was given.
    const std::string file = "tests/shell/scenarios/PlaythroughFromFirstLaunch.scenario";
    const std::string playthrough = "--scenario " + file;
    RunResult quiet = Run(playthrough);
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    int scenes = 0, summaries = 0;
    for (const std::string& l : Lines(quiet.output)) {
        // The runner's own last line sums the scenario up.
        if (l.rfind(file + ": ", 0) == 0) {
            // The summary has no level tag, so it is counted and skipped before the check that
            // every other line must pass.
            ++summaries;
            EXPECT_THAT(l, HasSubstr("expectations held"));
            continue;
        }
        // The last 8 characters are the closing quote, a space and "loaded". So [INFO] scene
        // "Splash" loaded passes, while any other INFO line is refused by the check below.
        const bool sceneChange =
            l.rfind("[INFO] scene \"", 0) == 0 && l.size() > 8 && l.compare(l.size() - 8, 8, "\" loaded") == 0;
        scenes += sceneChange;
        EXPECT_TRUE(sceneChange || l.rfind("[WARNING] ", 0) == 0 || l.rfind("[ERROR] ", 0) == 0) << l;
    }
    // Without this, a run that printed no scene changes at all would pass the loop.
    EXPECT_GT(scenes, 0);
    EXPECT_EQ(summaries, 1) << quiet.output;

    RunResult verbose = Run(playthrough + " --verbose");
    ASSERT_EQ(verbose.status, 0);
    // Counts the INFO lines that do not mention " loaded". The quiet run allows none of these, so
    // a single one shows that --verbose adds something.
    int others = 0;
    for (const std::string& l : Lines(verbose.output))
        others += l.rfind("[INFO] ", 0) == 0 && l.find(" loaded") == std::string::npos;
    EXPECT_GT(others, 0) << verbose.output;
}

}  // namespace
}  // namespace bm::test
