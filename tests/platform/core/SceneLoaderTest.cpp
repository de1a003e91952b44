#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/Probe.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SceneLoaderTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        dir_ = fs::temp_directory_path() / ("bm-scenes-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ProbeTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string file = (dir_ / name).string();
        std::ofstream(file) << text;
        return file;
    }
    std::vector<std::string> AllPaths() const {
        std::vector<std::string> out;
        World::Get().ForEachObject([&](GameObject* g) { out.push_back(g->Path()); });
        return out;
    }
    fs::path dir_;
};

struct BadScene {
    const char* name;
    const char* objects;                // the "objects" array (and templates) after {"scene": "Bad",
    std::vector<const char*> mustName;  // object path, key and the offending name
};

TEST_F(SceneLoaderTest, ABadSceneIsRefusedWithFileObjectPathAndKeyAndLeavesNothingBehind) {
    const BadScene cases[] = {
        {"unknown component type",
         R"("objects": [{"name": "Canvas", "children": [{"name": "HUD", "components": [{"type": "Nope"}]}]}])",
         {"Canvas/HUD", "components[0].type", "\"Nope\""}},
        {"component without a type",
         R"("objects": [{"name": "A", "components": [{"value": 1}]}])",
         {"A", "components[0]"}},
        {"unknown field",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}])",
         {"A", "Probe.colour", "unknown field"}},
        {"unknown object key", R"("objects": [{"name": "A", "colour": [1, 0, 0]}])", {"A", "colour"}},
        {"unknown scene key", R"("objects": [], "lights": [])", {"lights"}},
        {"bad reference path",
         R"("objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "other": {"ref": "A/Missing"}}]}]}])",
         {"A/B", "Probe.other", "A/Missing"}},
        {"reference to a missing component",
         R"("objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "peer": {"ref": "A"}}]}])",
         {"B", "Probe.peer", "\"A\""}},
        {"reference to a component of the wrong type",
         R"("objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "peer": {"ref": "A", "component": "Transform"}}]}])",
         {"B", "Probe.peer", "Transform"}},
        {"unknown template",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "other": {"template": "Pen"}}]}])",
         {"A", "Probe.other", "Pen"}},
        {"unknown operation in an event list",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [
             {"target": "A", "component": "Probe", "call": "Ping"},
             {"target": "A", "component": "Probe", "call": "Explode"}]}]}])",
         {"A", "Probe.onFire", "[1]", "Explode"}},
        {"unknown object operation in an event list",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "A", "component": "GameObject", "call": "Fly"}]}]}])",
         {"A", "Probe.onFire", "Fly"}},
        {"unknown type in an event list",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "A", "component": "Nope", "call": "Ping"}]}]}])",
         {"A", "Probe.onFire", "Nope"}},
        {"event list target path",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "Gone", "component": "Probe", "call": "Ping"}]}]}])",
         {"A", "Probe.onFire", "Gone"}},
        {"event list argument of the wrong type",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "A", "component": "Probe", "call": "SetValue", "arg": "fast"}]}]}])",
         {"A", "Probe.onFire", "[0].arg"}},
        {"event list argument to an operation without one",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "A", "component": "Probe", "call": "Ping", "arg": 1}]}]}])",
         {"A", "Probe.onFire", "Ping"}},
        {"number field given a string",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "value": "fast"}]}])",
         {"A", "Probe.value", "a number"}},
        {"reference given a number",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "other": 3}]}])",
         {"A", "Probe.other"}},
        {"position with two numbers", R"("objects": [{"name": "A", "position": [1, 2]}])", {"A", "position"}},
        {"euler given text", R"("objects": [{"name": "A", "euler": "up"}])", {"A", "euler"}},
        {"active given text", R"("objects": [{"name": "A", "active": "yes"}])", {"A", "active"}},
        {"tag given a number", R"("objects": [{"name": "A", "tag": 3}])", {"A", "tag"}},
        {"name given a number", R"("objects": [{"name": "A", "children": [{"name": 5}]}])", {"A", "name"}},
        {"children not an array", R"("objects": [{"name": "A", "children": {"name": "B"}}])", {"A", "children"}},
        {"run-time state set in the file",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "frames": 3}]}])",
         {"A", "Probe.frames", "run-time state"}},
        {"error inside a template",
         R"("objects": [], "templates": {"Pen": {"name": "Pen", "children": [{"name": "Gate", "components": [{"type": "Probe", "value": true}]}]}})",
         {"Pen/Gate", "Probe.value"}},
        {"late error after good objects",
         R"("objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Probe", "peer": {"ref": "Nowhere"}}]}])",
         {"B", "Probe.peer", "Nowhere"}},
    };

    // A good scene is loaded and running; a bad one must change nothing.
    ASSERT_TRUE(SceneManager::Get().LoadSceneFileNow(Write(
        "good.scene.json", R"({"scene": "Good", "objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})")));
    Step();
    for (const BadScene& c : cases) {
        SCOPED_TRACE(c.name);
        Journal().clear();
        std::string text = std::string(R"({"scene": "Bad", )") + c.objects + "}";
        std::string file = Write("bad.scene.json", text);
        std::string error;
        Log::Clear();
        EXPECT_FALSE(SceneManager::Get().LoadSceneFileNow(file, &error));
        EXPECT_THAT(error, HasSubstr(file));
        for (const char* part : c.mustName) EXPECT_THAT(error, HasSubstr(part));
        EXPECT_TRUE(Log::Contains(error));
        // The reader gives the same message without a file.
        EXPECT_EQ(LoadError(text), std::string(error).replace(0, file.size(), "test.scene.json"));
        // Nothing of the bad scene ran or stayed.
        EXPECT_THAT(Journal(), IsEmpty());
        EXPECT_EQ(AllPaths(), std::vector<std::string>{"Keep"});
        EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "Good");
    }
    Step();
    EXPECT_EQ(ProbeOf("Keep")->frames, 2);
}

TEST_F(SceneLoaderTest, TextThatIsNotAJsonObjectIsRefusedWithTheFileAndThePlace) {
    struct Case {
        const char* name;
        const char* text;
        const char* mustName;
    } cases[] = {
        {"cut off", "{\"scene\": \"Bad\",\n  \"objects\": [\n", "line 3"},
        {"trailing comma", "{\"scene\": \"Bad\", \"objects\": [{\"name\": \"A\"},]}", "bad JSON"},
        {"an array", "[1, 2]", "JSON object"},
        {"no scene name", "{\"objects\": []}", "scene"},
        {"scene name not text", "{\"scene\": 5, \"objects\": []}", "scene"},
        {"objects not an array", "{\"scene\": \"Bad\", \"objects\": {}}", "objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = Write("broken.scene.json", c.text);
        auto r = SceneManager::ReadSceneFile(file);
        EXPECT_FALSE(r);
        EXPECT_THAT(r.error, HasSubstr(file));
        EXPECT_THAT(r.error, HasSubstr(c.mustName));
    }
    auto missing = SceneManager::ReadSceneFile((dir_ / "none.scene.json").string());
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.error, HasSubstr("none.scene.json"));
    EXPECT_TRUE(AllPaths().empty());
}

TEST_F(SceneLoaderTest, ReferencesMayPointForwardIntoChildrenAndAtComponents) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "A", "components": [{"type": "Probe", "value": 2.5, "other": {"ref": "B/C"},
            "peer": {"ref": "B/C", "component": "Probe"}}]},
        {"name": "B", "tag": "Pen", "active": false, "position": [1, 2, 3], "euler": [-10, 0, 0], "scale": [2, 2, 2],
         "children": [{"name": "C", "components": [{"type": "Probe", "other": "A", "peer": null},
                                                   {"type": "Transform", "localPosition": [0, 1, 0]}]}]}]})");
    Probe* a = ProbeOf("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 2.5f);
    EXPECT_EQ(a->other.Get(), Find("B/C"));
    EXPECT_EQ(a->peer.Get(), Find("B/C")->GetComponent<Probe>());
    EXPECT_EQ(Find("B/C")->GetComponent<Probe>()->other.Get(), Find("A"));
    EXPECT_FALSE(Find("B/C")->GetComponent<Probe>()->peer);
    GameObject* b = Find("B");
    EXPECT_EQ(b->tag, "Pen");
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(b->transform()->localPosition() == Vector3(1, 2, 3));
    EXPECT_NEAR(b->transform()->localEulerAngles().x, 350, 1e-3);
    EXPECT_TRUE(Find("B/C")->transform()->localPosition() == Vector3(0, 1, 0));
    EXPECT_EQ(Find("B/C")->components().size(), 2u);  // the listed Transform is the object's own
}

}  // namespace
}  // namespace bm::test
