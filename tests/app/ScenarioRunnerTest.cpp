// The headless runner as its users see it: the brindlemoor binary run on small scenarios, judged
// by its exit status, its messages, the state dump and the log file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "RegisterGameTypes.h"
#include "app/RunnerFixture.h"
#include "platform/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// An absolute path, because a scene file named in a scenario is looked up from the scenario's own
// folder, and the scenarios here are written to a temporary one. The quoted words in these tests
// depend on it too: it is pasted unquoted after "scene-file ".
const std::string kScene = std::string(BM_SOURCE_DIR) + "/tests/app/runner.scene.json";

// Nothing is added to the fixture; the name only groups these tests. Each TEST_F gets its own
// instance and, through SetUp, its own folder, so equal file names in two tests don't collide.
class ScenarioRunnerTest : public RunnerFixture {};

// Linear search for the object with this full path, such as "Truck/Cabin". The result points into
// `dump`, so the dump must outlive it. A null result is an answer in itself: the destroyed-object
// test relies on it. `dump` is const, so its "objects" key must exist; a const lookup can't insert
// one.
const Json* ObjectAt(const Json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

// Returns the first component of that type, pointing into `object`, or null when the object has
// none. It is usually chained as ComponentOf(*ObjectAt(...), type), so both lookups have to
// succeed before the result is dereferenced.
const Json* ComponentOf(const Json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

::testing::AssertionResult Vec(const Json& j, float x, float y, float z) {
    // The array and size checks come first, so that a null or a shorter value gives a failure
    // message instead of an index outside the array. The tolerance of 1e-4 absorbs float rounding,
    // for instance in a position turned by 90 degrees.
    if (j.is_array() && j.size() == 3 && std::abs(j[0].get<double>() - x) < 1e-4 &&
        std::abs(j[1].get<double>() - y) < 1e-4 && std::abs(j[2].get<double>() - z) < 1e-4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << j.dump() << " is not [" << x << ", " << y << ", " << z << "]";
}

// One run feeds the whole test: set-up lines fill the store, a timed line moves the truck, and the
// dump written at the end is then checked section by section, from the top-level keys down to
// single component fields.
TEST_F(ScenarioRunnerTest, TheDumpHoldsEveryObjectWithEveryRegisteredFieldAndTheRunsState) {
    RunResult r = RunScenario("scene-file " + kScene + R"(
store-int level 3
store-string player "Ada Lovelace"
at 0.5 set Truck position 10 0 5
run 1
)",
                              "--dt 0.1 --dump '" + (dir_ / "dump.json").string() + "'");
    // Fatal on purpose: after a failed run there may be no dump to read, and every check below
    // would only repeat that with less to go on. The runner's own output is the useful message.
    ASSERT_EQ(r.status, 0) << r.output;
    Json dump = ReadJson((dir_ / "dump.json").string());
    for (const char* key : {"objects", "store", "services", "time", "timeScale", "frame", "scene"})
        EXPECT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump["scene"], "Runner");
    // One second in steps of 0.1 makes 10 frames, which also puts the clock at 1.0. Time is
    // compared with a tolerance because ten additions of 0.1 don't have to give exactly 1.
    EXPECT_EQ(dump["frame"], 10);
    EXPECT_NEAR(dump["time"].get<double>(), 1.0, 1e-4);
    EXPECT_EQ(dump["timeScale"], 1.0);
    // The whole object is compared, so a stray extra key in the store fails as well. The level
    // must come back as a number, and the quoted name as one string with its space kept.
    EXPECT_EQ(dump["store"], Json({{"level", 3}, {"player", "Ada Lovelace"}}));
    for (const char* section : {"analytics", "ads", "crashReports", "opened", "downloads"})
        EXPECT_TRUE(dump["services"].contains(section)) << section;

    // Every object, inactive ones and children of inactive ones included, in depth-first order.
    std::vector<std::string> paths;
    for (auto& o : dump["objects"]) paths.push_back(o.value("path", ""));
    EXPECT_EQ(paths,
              (std::vector<std::string>{"Canvas", "Canvas/HUD", "Canvas/HUD/Score", "Canvas/HUD/PauseButton",
                                        "Canvas/PausePanel", "Cam", "Truck", "Truck/Cabin", "Gate", "Gate/Bar"}));

    // The test binary registers the same engine and game types as the runner.
    EngineOptions o;
    // Registration has to come before the loop below, which asks TypeRegistry in this process, not
    // in the runner's, which fields each dumped component should have.
    Engine::Init(o);
    RegisterGameTypes();
    for (auto& obj : dump["objects"]) {
        SCOPED_TRACE(obj.value("path", "?"));
        for (const char* key : {"path", "active", "activeInTree", "tag", "localPosition", "localEuler", "localScale",
                                "position", "euler", "components"})
            EXPECT_TRUE(obj.contains(key)) << key;
        ASSERT_TRUE(obj["components"].is_array());
        EXPECT_EQ(obj["components"][0].value("type", ""), "Transform");
        for (auto& c : obj["components"]) {
            // The registry, not a list in the test, decides what must be in the dump: a field
            // newly registered on a type used in this scene is checked without a change here. The
            // assertion after the lookup is fatal because the next line reads type->fields.
            const TypeInfo* type = TypeRegistry::Find(c.value("type", ""));
            ASSERT_NE(type, nullptr) << c.dump();
            for (auto& f : type->fields) EXPECT_TRUE(c.contains(f.name)) << type->name << "." << f.name;
        }
    }

    const Json& truck = *ObjectAt(dump, "Truck");
    // The timed line was due at 0.5 and the run lasted 1 second, so the new position must show
    // here. The rotation and the tag are not touched by the scenario and so come from the scene.
    EXPECT_TRUE(Vec(truck["localPosition"], 10, 0, 5));
    EXPECT_TRUE(Vec(truck["localEuler"], 0, 90, 0));
    EXPECT_EQ(truck["tag"], "Vehicle");
    // World values of a child: the parent's yaw turns its offset.
    const Json& cabin = *ObjectAt(dump, "Truck/Cabin");
    EXPECT_TRUE(Vec(cabin["localPosition"], 0, 1, 1));
    // The cabin sits at (0, 1, 1) in the truck's space. The truck's yaw of 90 degrees turns the
    // offset of 1 along z into 1 along x, giving (1, 1, 0); added to the truck's (10, 0, 5) that
    // is (11, 1, 5).
    EXPECT_TRUE(Vec(cabin["position"], 11, 1, 5));
    EXPECT_TRUE(Vec(cabin["euler"], 0, 90, 0));
    const Json& bar = *ObjectAt(dump, "Gate/Bar");
    // The two flags differ here: the bar itself is switched on, but it counts as inactive in the
    // tree because of its parent, Gate.
    EXPECT_EQ(bar["active"], true);
    EXPECT_EQ(bar["activeInTree"], false);
    // References as paths, event lists as their entries, enumerations by name.
    EXPECT_EQ((*ComponentOf(*ObjectAt(dump, "Cam"), "Camera"))["follow"], "Truck");
    EXPECT_EQ((*ComponentOf(*ObjectAt(dump, "Canvas/HUD/PauseButton"), "Button"))["onClick"],
              Json::parse(
                  R"([{"target": "Canvas/PausePanel", "component": "GameObject", "call": "SetActive", "arg": true}])"));
    const Json& text = *ComponentOf(*ObjectAt(dump, "Canvas/HUD/Score"), "Text");
    EXPECT_EQ(text["text"], "0");
    // Only the kind of value is checked: a name and not a number. Which alignment it is doesn't
    // matter to this test.
    EXPECT_TRUE(text["align"].is_string()) << text["align"];
}

TEST_F(ScenarioRunnerTest, AReferenceToADestroyedObjectIsDumpedAsNull) {
    // The short run after the call puts frames between the destruction and the dump. The camera's
    // `follow` pointed at the truck, as the test above shows, so this is a reference that was set
    // and then lost its object.
    RunResult r = RunScenario("scene-file " + kScene + "\ncall Truck GameObject.Destroy\nrun 0.1\n",
                              "--dump '" + (dir_ / "dump.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    Json dump = ReadJson((dir_ / "dump.json").string());
    EXPECT_EQ(ObjectAt(dump, "Truck"), nullptr);
    EXPECT_TRUE((*ComponentOf(*ObjectAt(dump, "Cam"), "Camera"))["follow"].is_null());
}

TEST_F(ScenarioRunnerTest, EveryLogLineCarriesTimeFrameAndLevel) {
    // The log goes to the test's folder and is read back after the process has ended, so the file
    // is complete by then.
    std::string log = (dir_ / "run.log").string();
    RunResult r = RunScenario("scene-file " + kScene + R"(
run 0.5
at 1.0 call Truck Transform.Fly
run 2
)",
                              "--dt 0.1 --log '" + log + "'");
    // The call of an operation that Transform doesn't have makes the status 1, yet the run goes
    // on; the status 2 of an unreadable scenario doesn't apply, since the line itself is well
    // formed.
    EXPECT_EQ(r.status, 1) << r.output;
    std::ifstream in(log);
    std::string line;
    // The groups are time, frame, level and message, in that order. regex_match needs the whole
    // line to fit, so text before the time or a line without a message fails. The fraction of the
    // time is optional: "t=0" and "t=0.500" both pass.
    const std::regex format(R"(t=(\d+(?:\.\d+)?) frame=(\d+) (INFO|WARNING|ERROR) (.+))");
    // The checks inside the loop run only for lines that turn up. These flags and the line count
    // make an empty log, or one without the two expected lines, fail after the loop.
    bool sawLoad = false, sawFailure = false;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format)) << line;
        double t = std::stod(m[1]);
        long frame = std::stol(m[2]);
        if (m[4] == "scene \"Runner\" loaded") {
            sawLoad = true;
            EXPECT_EQ(frame, 0);
            EXPECT_NEAR(t, 0, 1e-6);
        }
        // The time after "at" counts from the start of the run, not from the line before it.
        // Although "run 0.5" comes first, the call is made at t=1.0, which is frame 10 at 0.1 a
        // frame; counted from the end of that run it would be 1.5 and frame 15.
        if (m[3] == "ERROR" && std::string(m[4]).find("Fly") != std::string::npos) {
            sawFailure = true;
            EXPECT_EQ(frame, 10);
            EXPECT_NEAR(t, 1.0, 1e-3);
        }
    }
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(sawLoad);
    EXPECT_TRUE(sawFailure);
}

TEST_F(ScenarioRunnerTest, FailedExpectationsExitWithOneAndEachIsPrintedWithItsLine) {
    RunResult r = RunScenario("scene-file " + kScene + R"(
expect Truck GameObject.tag Nope
expect Truck GameObject.tag Vehicle
expect Canvas/HUD/Score Text.text "10"
run 0.5
expect-log "never written"
expect Nowhere Transform.localPosition [0, 0, 0]
expect Truck Transform.localPosition [0, 0, 0]
)");
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string file = (dir_ / "test.scenario").string();
    for (int line : {2, 4, 6, 7}) EXPECT_THAT(r.output, HasSubstr(file + ":" + std::to_string(line) + ":")) << line;
    for (int line : {3, 8}) EXPECT_THAT(r.output, Not(HasSubstr(file + ":" + std::to_string(line) + ":"))) << line;
    EXPECT_THAT(r.output, HasSubstr("\"Vehicle\""));  // what was found
}

TEST_F(ScenarioRunnerTest, AScenarioThatHoldsExitsWithZero) {
    // The counterpart of the test above: the same scene with one true expectation must give 0, so
    // a runner that reported failure every time would be noticed.
    RunResult r = RunScenario("scene-file " + kScene + "\nrun 0.2\nexpect Truck GameObject.tag Vehicle\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

// One malformed scenario with the place and the words its message must contain. The text is a
// whole file, so `line` counts from 1 with the scene line included.
struct BadCase {
    const char* name;
    std::string text;  // without the scene line; "@" stands for the scene line
    int line;          // line the message names
    const char* mustName;
};

// Status 2 stands for input that can't be read or parsed, as opposed to 1 for lines that failed
// while running. The two helper files are written beside the scenario because relative names are
// resolved from its folder.
TEST_F(ScenarioRunnerTest, AnUnreadableFileOrABadLineExitsWithTwoNamingTheLine) {
    Write("bad-settings.json", R"({"noSuchKey": 1})");
    Write("bad.scene.json", R"({"scene": "Bad", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    // The number cases sit on either side of a type's limits. 1e50 fits a double but not a float,
    // whose largest value is about 3.4e38; 1e400 exceeds a double too, at about 1.8e308.
    // 3000000000 is above the 2147483647 of a signed 32-bit integer. 1e9 is an ordinary double,
    // refused only because a run may last 86400 seconds at most.
    const BadCase cases[] = {
        {"unknown action", "@\nrun 1\nfly 1\n", 3, "fly"},
        {"at without a time", "@\nat soon run 1\n", 2, "at"},
        {"at without an action", "@\nat 1\n", 2, "at"},
        {"run without a number", "@\nrun soon\n", 2, "run"},
        {"set position with words", "@\nat 0.5 set Truck position a b c\nrun 1\n", 2, "set position"},
        {"set position with two numbers", "@\nset Truck position 1 2\n", 2, "set position"},
        {"set active with a word", "@\nset Truck active maybe\nrun 1\n", 2, "set active"},
        {"set of an unknown property", "@\nset Truck colour red\n", 2, "set"},
        {"set-up after the first action", "@\nrun 1\nstore-int level 3\n", 3, "store-int"},
        {"unclosed quote", "@\nexpect-log \"Level Complete\n", 2, "quote"},
        {"expect without a field", "@\nexpect Truck tag Vehicle\n", 2, "Component.field"},
        {"call without an operation", "@\ncall Truck Destroy\n", 2, "Component.Operation"},
        {"store-int without a number", "@\nstore-int level three\n", 2, "store-int"},
        {"missing arguments", "@\nexpect Truck\n", 2, "expect"},
        {"settings with an unknown key", "@\nsettings-file bad-settings.json\nrun 1\n", 2, "noSuchKey"},
        {"scene file that cannot be read", "scene-file missing.scene.json\nrun 1\n", 1, "missing.scene.json"},
        {"scene file with an error", "scene-file bad.scene.json\nrun 1\n", 1, "A: components[0].type"},
        {"scene not in the build order", "scene NoSuchScene\nrun 1\n", 1, "NoSuchScene"},
        {"scene not in the build order, with the names", "scene NoSuchScene\n", 1, "Consent, Splash, MainMenu"},
        {"a path from the working folder, not beside the scenario", "scene-file tests/app/runner.scene.json\n", 1,
         "relative to the scenario's folder"},
        {"extra argument", "@\nrun 1 2\n", 2, "\"run\" takes 1 argument(s), got 2"},
        {"wait-downloads with a word", "@\nwait-downloads soon\n", 2, "\"wait-downloads\" needs a time in seconds"},
        {"wait-downloads for ever", "@\nwait-downloads inf\n", 2, "\"inf\" is not a number"},
        // Numbers: the whole word, finite, in range for what it sets.
        {"store-int beyond 32 bits", "@\nstore-int level 99999999999999999999\n", 2, "\"99999999999999999999\""},
        {"store-int infinite", "@\nstore-int level inf\n", 2, "\"inf\" is not a whole number"},
        {"store-int with an exponent", "@\nstore-int level 1e20\n", 2, "\"1e20\" is not a whole number"},
        {"store-int in hexadecimal", "@\nstore-int level 0x10\n", 2, "\"0x10\" is not a whole number"},
        {"store-int with a fraction", "@\nstore-int level 2.9\n", 2, "\"2.9\" is not a whole number"},
        {"store-float beyond a float", "@\nstore-float volume 1e50\n", 2, "\"1e50\" is out of range"},
        {"axis beyond -1 to 1", "@\naxis Vertical 1e50\n", 2, "\"1e50\" is not from -1 to 1"},
        {"pointer beyond a float", "@\npointer-down 1e50 0\n", 2, "\"1e50\" is out of range"},
        {"pointer not finite", "@\npointer-move 0 nan\n", 2, "\"nan\" is not a number"},
        {"set position beyond a float", "@\nset Truck position 1e50 0 0\n", 2, "\"1e50\" is out of range"},
        {"run beyond a double", "@\nrun 1e400\n", 2, "\"1e400\" is out of range"},
        {"run for ever", "@\nrun inf\n", 2, "\"inf\" is not a number"},
        {"run beyond a day", "@\nrun 1e9\n", 2, "\"1e9\" is not a time from 0 to 86400 seconds"},
        {"at for ever", "@\nat inf set Truck tag A\nrun 1\n", 2, "\"inf\" is not a number"},
        {"at beyond a double", "@\nat 1e400 set Truck tag A\n", 2, "\"1e400\" is out of range"},
        {"at not a number", "@\nat nan set Truck tag A\n", 2, "\"nan\" is not a number"},
        {"at before the start", "@\nat -1 set Truck tag A\n", 2, "\"-1\" is not a time"},
        {"call argument beyond a double", "@\ncall Gate GameObject.SetActive 1e400\n", 2, "argument 1: \"1e400\""},
        {"call argument beyond 32 bits", "@\ncall Gate GameObject.SetActive 3000000000\n", 2, "argument 1"},
        {"expected number beyond a double", "@\nexpect Truck Transform.localPosition [1e400, 0, 0]\n", 2,
         "\"1e400\" is out of range"},
        // Text that is not UTF-8, wherever it would go.
        {"a tag that is not UTF-8", "@\nset Truck tag \"\xff\"\n", 2, "not UTF-8"},
        {"a store string that is not UTF-8", "@\nstore-string player \"\xc3(\"\n", 2, "not UTF-8"},
        {"an expected value that is not UTF-8", "@\nexpect Truck GameObject.tag \xed\xa0\x80\n", 2, "not UTF-8"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, "scene-file " + kScene);
        std::string file = Write("bad.scenario", text);
        RunResult r = Run("--scenario '" + file + "'");
        EXPECT_EQ(r.status, 2) << r.output;
        // The message must start its location with the full path handed to the runner, followed by
        // the line, as in "bad.scenario:3:". The same file name is written anew for each case, and
        // SCOPED_TRACE tells which case failed.
        EXPECT_THAT(r.output, HasSubstr(file + ":" + std::to_string(c.line) + ":"));
        EXPECT_THAT(r.output, HasSubstr(c.mustName));
    }
    // With no file to open there is no line to blame, so only the name is required. The folder
    // further down is a separate case with its own message, because its path does exist.
    RunResult missing = Run("--scenario '" + (dir_ / "none.scenario").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.output, HasSubstr("none.scenario"));
    // A scene that cannot be read is said once, with the scenario's line.
    RunResult scene = Run("--scenario '" + Write("bad.scenario", "scene-file bad.scene.json\n") + "'");
    EXPECT_EQ(Count(scene.output, "components[0].type"), 1) << scene.output;
    RunResult folder = Run("--scenario '" + dir_.string() + "'");
    EXPECT_EQ(folder.status, 2);
    EXPECT_THAT(folder.output, HasSubstr(dir_.string() + ": is a folder"));
}

// Keeps the README's copy of the example equal to the file: a change to either one alone fails
// here.
TEST_F(ScenarioRunnerTest, TheReadmeShowsTheExampleScenarioAsItIs) {
    // The indented block after the README's first mention of the example, taken as it reads.
    std::ifstream readme(std::string(BM_SOURCE_DIR) + "/README.md");
    std::string line, shown;
    // Two steps: `found` is set on the line that mentions the example, and `inBlock` on the first
    // indented line after it. Ordinary text between the two is skipped, and the first line after
    // the block without four leading spaces ends it. An empty line inside the block needs its four
    // spaces too.
    bool found = false, inBlock = false;
    while (std::getline(readme, line)) {
        if (!found) {
            found = line.find("`content/examples/hello.scenario`") != std::string::npos;
            continue;
        }
        if (line.rfind("    ", 0) == 0) {
            inBlock = true;
            // The indentation is taken off and the line break that getline removed is put back, so
            // the example file has to end with a line break for the two to be equal.
            shown += line.substr(4) + "\n";
        } else if (inBlock) {
            break;
        }
    }
    std::ifstream example(std::string(BM_SOURCE_DIR) + "/content/examples/hello.scenario");
    // Stream iterators take every byte, white space included, which formatted reading with >>
    // would drop. The extra parentheses keep the declaration from being parsed as a function.
    const std::string file((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
    // Checked before the comparison, so that a README which no longer mentions the example is told
    // apart from one whose copy differs.
    ASSERT_TRUE(found);
    EXPECT_EQ(shown, file);
}

TEST_F(ScenarioRunnerTest, PathsInAScenarioAreTakenFromItsOwnFolder) {
    // The example of the README, run from a folder that is neither the sources nor the example's.
    RunResult r = Shell("cd '" + dir_.string() + "' && SDL_AUDIODRIVER=dummy '" + BM_BINARY +
                        "' --headless --scenario '" + BM_SOURCE_DIR + "/content/examples/hello.scenario'");
    EXPECT_EQ(r.status, 0) << r.output;

    // Must come before the writes below: opening an ofstream doesn't create the folders in its
    // path.
    fs::create_directories(dir_ / "level");
    Write("level/here.scene.json", R"({"scene": "Here", "objects": [{"name": "Box"}]})");
    Write("level/quiet.json", R"({"developmentBuild": true})");
    Write("level/here.scenario",
          "scene-file here.scene.json\nsettings-file quiet.json\nexpect-log \"scene \\\"Here\\\" loaded\"\n");
    // Run starts the binary in the source folder, while the scene and settings files lie in
    // "level". The names can therefore be found only by way of the scenario's folder. The expected
    // log line has escaped quotes within a quoted word, and so covers that piece of syntax as
    // well.
    RunResult beside = Run("--scenario '" + (dir_ / "level/here.scenario").string() + "'");
    EXPECT_EQ(beside.status, 0) << beside.output;
}

TEST_F(ScenarioRunnerTest, AQuitEndsTheRunAndEveryLaterExpectationIsStillChecked) {
    Write("quit.scene.json", R"({ "scene": "Quit", "objects": [
        { "name": "Consent", "tag": "Panel", "components": [{ "type": "KorvoPrivacyPolicyController" }] }] })");
    const std::string file = (dir_ / "test.scenario").string();
    RunResult r = RunScenario(R"(scene-file quit.scene.json
at 0.5 call Consent KorvoPrivacyPolicyController.OnClickQuitButton
at 3 expect Consent GameObject.tag Later
run 1
expect Consent GameObject.tag Panel
expect Consent GameObject.tag Other
set Consent tag Other
run 2
)");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("the game quit at t="));
    for (int line : {3, 6, 7}) EXPECT_THAT(r.output, HasSubstr(file + ":" + std::to_string(line) + ":")) << line;
    EXPECT_THAT(r.output, Not(HasSubstr(file + ":5:")));
    EXPECT_THAT(r.output, HasSubstr("not run: the game quit"));

    // A quit is no failure in itself: what is expected after it may hold at the quit.
    RunResult holds = RunScenario(R"(scene-file quit.scene.json
at 0.5 call Consent KorvoPrivacyPolicyController.OnClickQuitButton
run 1
expect Consent GameObject.tag Panel
)");
    // The quit cuts "run 1" short after half a second, and that alone doesn't count as a failure.
    EXPECT_EQ(holds.status, 0) << holds.output;
}

TEST_F(ScenarioRunnerTest, ExpectLogSeesLinesTheLogNoLongerKeeps) {
    // More lines than the log keeps in memory come after the scene's load line.
    Write("speaker.scene.json",
          R"({ "scene": "Speaker", "objects": [{ "name": "Speaker", "components": [{ "type": "SoundSource" }] }] })");
    std::string calls;
    for (int i = 0; i < 10100; ++i) calls += "call Speaker SoundSource.Play\n";
    RunResult r =
        RunScenario("scene-file speaker.scene.json\n" + calls +
                    "run 0.1\nexpect-log \"scene \\\"Speaker\\\" loaded\"\nexpect-no-log \"never written\"\n");
    // Only the last 2000 characters are shown, as thousands of calls may print a lot. The min
    // keeps the subtraction from wrapping round below zero when the output is shorter.
    EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() - std::min<size_t>(r.output.size(), 2000));

    // The reverse check: a line that has left memory must still make expect-no-log fail, or the
    // check would pass merely because the log had grown long.
    RunResult no = RunScenario("scene-file speaker.scene.json\n" + calls + "expect-no-log \"scene \\\"Speaker\\\"\"\n");
    EXPECT_EQ(no.status, 1);
    EXPECT_THAT(no.output, HasSubstr((dir_ / "test.scenario").string() + ":10102:"));
}

TEST_F(ScenarioRunnerTest, EveryRunEndsWithOneLineThatSumsItUp) {
    struct Case {
        const char* name;
        std::string text;
        int status;
        const char* summary;
    };
    const std::string scene = "scene-file " + kScene + "\n";
    // The summaries are beginnings, not whole lines: "t=0.5" also matches "t=0.500". Failed
    // expectations are counted within "n of m", whereas other failed lines, like the call on
    // Nowhere, are counted apart as "other line failed".
    const Case cases[] = {
        {"all held", scene + "run 0.5\nexpect Truck GameObject.tag Vehicle\nexpect-log \"Runner\"\n", 0,
         ": 2 expectations held; the run ended at t=0.5"},
        {"one held", scene + "expect Truck GameObject.tag Vehicle\n", 0,
         ": 1 expectation held; the run ended at t=0.000"},
        {"some failed", scene + "expect Truck GameObject.tag Vehicle\nexpect Truck GameObject.tag Nope\n", 1,
         ": 1 of 2 expectations held; the run ended"},
        {"an action failed too", scene + "call Nowhere GameObject.Destroy\nexpect Truck GameObject.tag Nope\n", 1,
         ": 0 of 1 expectation held, 1 other line failed; the run ended"},
        {"nothing to check", scene + "run 0.2\n", 0, ": no expectations to check; the run ended at t=0.2"},
        {"an empty file", "", 0,
         ": no actions and no expectations: the first scene loaded and nothing was run or checked"},
        {"only set-up lines", scene + "store-int level 2\n", 0, ": no actions and no expectations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = RunScenario(c.text);
        EXPECT_EQ(r.status, c.status) << r.output;
        // The space after the colon picks out the summary. Messages about a line continue with its
        // number, as in "test.scenario:3:", and so aren't counted.
        EXPECT_EQ(Count(r.output, (dir_ / "test.scenario").string() + ": "), 1) << r.output;
        EXPECT_THAT(r.output, HasSubstr((dir_ / "test.scenario").string() + c.summary)) << r.output;
    }
}

// A port that takes connections and never answers: every download from it stays open.
class SilentServer {
public:
    // Port 0, left by the zeroed address, asks the system for a free port, and getsockname then
    // reads back which one it was. The order matters: there is no port to read before bind.
    // Nothing ever calls accept, yet the listening socket lets clients connect and send their
    // request. If a step fails, port() stays 0.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(ScenarioRunnerTest, WaitDownloadsHoldsTheFramesUntilADocumentAndItsPictureHaveArrived) {
    // The main menu's promotion icon downloads the maker's document, then the picture it names;
    // both have arrived after the wait, and the frames stood still meanwhile.
    const std::string dump = (dir_ / "dump.json").string();
    // With such a small --dt, frames that kept running during the downloads would soon pass the
    // limit of 10 checked below. The last two lines show that the wait covers both steps: the
    // picture is requested only after the document naming it has arrived.
    RunResult r = RunScenario(R"(scene MainMenu
wait-downloads
expect Canvas/MainMenu/PromoIcon GroupAlpha.alpha 1
expect Canvas/MainMenu/PromoIcon/Tile/Picture Image.texture "korvo-promo/icon-1"
)",
                              "--serve-web-host --dt 0.0001 --dump '" + dump + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    Json state = ReadJson(dump);
    EXPECT_LT(state["frame"].get<int>(), 10) << "frames ran on while the downloads were under way";
    std::string downloads = state["services"]["downloads"].dump();
    EXPECT_THAT(downloads, HasSubstr("kw_android_icon2.xml"));
    EXPECT_THAT(downloads, HasSubstr("harbourcrane_icon.png"));

    // With nothing to download the wait ends after a frame.
    RunResult none = RunScenario("scene-file " + kScene + "\nwait-downloads 1\nexpect Truck GameObject.tag Vehicle\n");
    // The 1 is an upper limit and not a pause, and running without any download is no failure.
    EXPECT_EQ(none.status, 0) << none.output;

    // A server that never answers: the line fails after its time, naming what is still open, and
    // the scenario goes on.
    SilentServer silent;
    // Needed for what follows: with port 0 there would be no listener, and the connection would
    // fail instead of staying open.
    ASSERT_GT(silent.port(), 0);
    Write("silent.json", R"({"webHost": ")" + silent.Address() + R"("})");
    const auto start = std::chrono::steady_clock::now();
    RunResult stalled = RunScenario(R"(scene MainMenu
settings-file silent.json
wait-downloads 0.5
expect Canvas/MainMenu/PromoIcon GroupAlpha.alpha 0
)");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(stalled.status, 1) << stalled.output;
    EXPECT_THAT(stalled.output, HasSubstr((dir_ / "test.scenario").string() + ":3: FAILED"));
    EXPECT_THAT(stalled.output, HasSubstr("downloads still open after 0.5 s: " + silent.Address() +
                                          "/korvoworksads/kw_android_icon2.xml"));
    EXPECT_THAT(stalled.output, HasSubstr("1 of 1 expectation held, 1 other line failed"));
    // The wait is measured in real time, as the game's frames stand still meanwhile. The measured
    // span includes starting the process, so it can only serve as a lower bound.
    EXPECT_GE(wall, 0.5);
}

TEST_F(ScenarioRunnerTest, AScreenshotThatEndsTheRunSaysWhyTheLaterLinesDidNotRun) {
    // A window nobody sees, as the screenshot tests draw.
    const std::string window = "SDL_VIDEODRIVER=offscreen";
    const std::string shot = (dir_ / "shot.png").string();
    const std::string args = "--store '" + (dir_ / "store.db").string() + "' --screenshot '" + shot + "' ";
    const std::string file = Write("test.scenario", "scene-file " + kScene + R"(
at 2 set Truck tag Later
run 3
expect Truck GameObject.tag Vehicle
)");
    RunResult early = RunBinary(args + "--screenshot-at 0.2 --scenario '" + file + "'", window);
    EXPECT_EQ(early.status, 1) << early.output;
    EXPECT_THAT(early.output, HasSubstr(file + ":2: FAILED"));
    EXPECT_THAT(early.output, HasSubstr("not run: the run ended at the screenshot (--screenshot-at 0.2) at t="));
    EXPECT_THAT(early.output, HasSubstr("before its time (t=2)"));
    EXPECT_THAT(early.output, HasSubstr("1 of 1 expectation held, 1 other line failed"));
    EXPECT_TRUE(fs::exists(shot));
    // Without this, the file from the first run would satisfy the last check even if the second
    // run drew nothing.
    fs::remove(shot);

    // A scenario over before the screenshot's time leaves the game running until the picture.
    RunResult late = RunBinary(args + "--screenshot-at 0.3 --scenario '" +
                                   Write("short.scenario", "scene-file " + kScene + "\nrun 0.1\n") + "'",
                               window);
    EXPECT_EQ(late.status, 0) << late.output;
    EXPECT_TRUE(fs::exists(shot)) << late.output;
}

TEST_F(ScenarioRunnerTest, RealtimeFramesFollowTheWallClock) {
    const std::string dump = (dir_ / "dump.json").string();
    const auto start = std::chrono::steady_clock::now();
    RunResult r = RunScenario("scene-file " + kScene + "\nrun 0.5\n", "--realtime --dump '" + dump + "'");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0) << r.output;
    // Only a lower bound is possible here: process start and a slow machine add time, but game
    // time must not run ahead of the wall clock.
    EXPECT_GE(wall, 0.5) << "half a second of game time took less of the wall clock";
    // Each frame lasts at least --dt: never more frames than fixed frames would take.
    EXPECT_LE(ReadJson(dump)["frame"].get<int>(), 31);
}

}  // namespace
}  // namespace bm::test
