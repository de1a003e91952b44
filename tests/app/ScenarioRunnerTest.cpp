// The headless runner as its users see it: the brindlemoor binary run on small scenarios, judged
// by its exit status, its messages, the state dump and the log file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

const std::string kScene = std::string(BM_SOURCE_DIR) + "/tests/app/runner.scene.json";

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

class ScenarioRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bm-runner-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string file = (dir_ / name).string();
        std::ofstream(file) << text;
        return file;
    }
    RunResult Run(const std::string& args) {
        std::string cmd = "cd '" + std::string(BM_SOURCE_DIR) + "' && SDL_AUDIODRIVER=dummy '" + BM_BINARY +
                          "' --headless " + args + " 2>&1";
        RunResult r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return r;
    }
    RunResult RunScenario(const std::string& text, const std::string& extra = "") {
        return Run("--scenario '" + Write("test.scenario", text) + "' " + extra);
    }
    Json ReadJson(const std::string& file) {
        std::ifstream in(file);
        Json j;
        try {
            in >> j;
        } catch (const std::exception& e) {
            ADD_FAILURE() << file << ": " << e.what();
        }
        return j;
    }
    fs::path dir_;
};

const Json* ObjectAt(const Json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

const Json* ComponentOf(const Json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

::testing::AssertionResult Vec(const Json& j, float x, float y, float z) {
    if (j.is_array() && j.size() == 3 && std::abs(j[0].get<double>() - x) < 1e-4 &&
        std::abs(j[1].get<double>() - y) < 1e-4 && std::abs(j[2].get<double>() - z) < 1e-4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << j.dump() << " is not [" << x << ", " << y << ", " << z << "]";
}

TEST_F(ScenarioRunnerTest, TheDumpHoldsEveryObjectWithEveryRegisteredFieldAndTheRunsState) {
    RunResult r = RunScenario("scene-file " + kScene + R"(
store-int level 3
store-string player "Ada Lovelace"
at 0.5 set Truck position 10 0 5
run 1
)",
                              "--dt 0.1 --dump '" + (dir_ / "dump.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    Json dump = ReadJson((dir_ / "dump.json").string());
    for (const char* key : {"objects", "store", "services", "time", "timeScale", "frame", "scene"})
        EXPECT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump["scene"], "Runner");
    EXPECT_EQ(dump["frame"], 10);
    EXPECT_NEAR(dump["time"].get<double>(), 1.0, 1e-4);
    EXPECT_EQ(dump["timeScale"], 1.0);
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
    Engine::Init(o);
    RegisterGameTypes();
    for (auto& obj : dump["objects"]) {
        SCOPED_TRACE(obj.value("path", "?"));
        for (const char* key : {"path", "active", "activeInHierarchy", "tag", "localPosition", "localEuler",
                                "localScale", "position", "euler", "components"})
            EXPECT_TRUE(obj.contains(key)) << key;
        ASSERT_TRUE(obj["components"].is_array());
        EXPECT_EQ(obj["components"][0].value("type", ""), "Transform");
        for (auto& c : obj["components"]) {
            const TypeInfo* type = TypeRegistry::Find(c.value("type", ""));
            ASSERT_NE(type, nullptr) << c.dump();
            for (auto& f : type->fields) EXPECT_TRUE(c.contains(f.name)) << type->name << "." << f.name;
        }
    }

    const Json& truck = *ObjectAt(dump, "Truck");
    EXPECT_TRUE(Vec(truck["localPosition"], 10, 0, 5));
    EXPECT_TRUE(Vec(truck["localEuler"], 0, 90, 0));
    EXPECT_EQ(truck["tag"], "Vehicle");
    // World values of a child: the parent's yaw turns its offset.
    const Json& cabin = *ObjectAt(dump, "Truck/Cabin");
    EXPECT_TRUE(Vec(cabin["localPosition"], 0, 1, 1));
    EXPECT_TRUE(Vec(cabin["position"], 11, 1, 5));
    EXPECT_TRUE(Vec(cabin["euler"], 0, 90, 0));
    const Json& bar = *ObjectAt(dump, "Gate/Bar");
    EXPECT_EQ(bar["active"], true);
    EXPECT_EQ(bar["activeInHierarchy"], false);
    // References as paths, event lists as their entries, enumerations by name.
    EXPECT_EQ((*ComponentOf(*ObjectAt(dump, "Cam"), "Camera"))["follow"], "Truck");
    EXPECT_EQ((*ComponentOf(*ObjectAt(dump, "Canvas/HUD/PauseButton"), "Button"))["onClick"],
              Json::parse(
                  R"([{"target": "Canvas/PausePanel", "component": "GameObject", "call": "SetActive", "arg": true}])"));
    const Json& text = *ComponentOf(*ObjectAt(dump, "Canvas/HUD/Score"), "Text");
    EXPECT_EQ(text["text"], "0");
    EXPECT_TRUE(text["align"].is_string()) << text["align"];
}

TEST_F(ScenarioRunnerTest, AReferenceToADestroyedObjectIsDumpedAsNull) {
    RunResult r = RunScenario("scene-file " + kScene + "\ncall Truck GameObject.Destroy\nrun 0.1\n",
                              "--dump '" + (dir_ / "dump.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    Json dump = ReadJson((dir_ / "dump.json").string());
    EXPECT_EQ(ObjectAt(dump, "Truck"), nullptr);
    EXPECT_TRUE((*ComponentOf(*ObjectAt(dump, "Cam"), "Camera"))["follow"].is_null());
}

TEST_F(ScenarioRunnerTest, EveryLogLineCarriesTimeFrameAndLevel) {
    std::string log = (dir_ / "run.log").string();
    RunResult r = RunScenario("scene-file " + kScene + R"(
run 0.5
at 1.0 call Truck Transform.Fly
run 2
)",
                              "--dt 0.1 --log '" + log + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    std::ifstream in(log);
    std::string line;
    const std::regex format(R"(t=(\d+(?:\.\d+)?) frame=(\d+) (INFO|WARNING|ERROR) (.+))");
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
    RunResult r = RunScenario("scene-file " + kScene + "\nrun 0.2\nexpect Truck GameObject.tag Vehicle\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

struct BadCase {
    const char* name;
    std::string text;  // without the scene line; "@" stands for the scene line
    int line;          // line the message names
    const char* mustName;
};

TEST_F(ScenarioRunnerTest, AnUnreadableFileOrABadLineExitsWithTwoNamingTheLine) {
    Write("bad-settings.json", R"({"noSuchKey": 1})");
    Write("bad.scene.json", R"({"scene": "Bad", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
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
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, "scene-file " + kScene);
        std::string file = Write("bad.scenario", text);
        RunResult r = Run("--scenario '" + file + "'");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_THAT(r.output, HasSubstr(file + ":" + std::to_string(c.line) + ":"));
        EXPECT_THAT(r.output, HasSubstr(c.mustName));
    }
    RunResult missing = Run("--scenario '" + (dir_ / "none.scenario").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.output, HasSubstr("none.scenario"));
}

}  // namespace
}  // namespace bm::test
