/*
 * Checks that scene JSON either loads whole or is refused with a message naming the file, the
 * object path and the key, while the running world stays as it was. The tests write scene text
 * into a temp folder and load it through SceneManager, or hand text or Json straight to the
 * reader. Two layers can refuse: the JSON reader for faults in the text itself, and the scene
 * loader for faults in what the text says; the expected messages tell them apart. Probe
 * components, through their journal and frame counter, show whether an object ran.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/Probe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TextFile.h"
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
        // The process id in the folder name keeps test processes that run at the same time from
        // overwriting each other's scene files.
        dir_ = fs::temp_directory_path() / ("bm-scenes-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ProbeTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string file = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned. Writing the same name again replaces
        // the old text.
        std::ofstream(file) << text;
        return file;
    }
    // Lists what the world really holds, so a test can notice a stray object whose name it could
    // not have predicted.
    std::vector<std::string> AllPaths() const {
        std::vector<std::string> out;
        World::Get().ForEachObject([&](GameObject* g) { out.push_back(g->Path()); });
        return out;
    }
    fs::path dir_;
};

// One refused scene. The test wraps `objects` in the opening `{"scene": "Bad", ` and a closing
// brace, so the text must begin with a key and may add further top-level keys such as "templates"
// or "lights".
struct BadScene {
    const char* name;
    std::string objects;                // the "objects" array (and templates) after {"scene": "Bad",
    // Each part has to appear somewhere in the error; their order is not checked.
    std::vector<const char*> mustName;  // object path, key and the offending name
};

// A chain of `levels` objects, each the only child of the one before: "A", "A/A", ...
std::string Chain(int levels) {
    // The text is built flat, not by recursion, so thousands of levels are no problem. Chain(3)
    // writes two openings, the innermost object and two closings: A, A/A and A/A/A. The result is
    // a single object without an array around it, so callers add the brackets themselves.
    std::string s;
    for (int i = 1; i < levels; ++i) s += R"({"name": "A", "children": [)";
    s += R"({"name": "A"})";
    for (int i = 1; i < levels; ++i) s += "]}";
    return s;
}

TEST_F(SceneLoaderTest, ABadSceneIsRefusedWithFileObjectPathAndKeyAndLeavesNothingBehind) {
    // Some numbers are chosen so that a careless conversion would look right: 4294967336 is 2^32 +
    // 40, which cut to 32 bits would pass as font size 40, and -9223372036854775807 would become
    // 1. The float cases lie just past the largest float, about 3.4028e38. The nesting case builds
    // kMaxDepth + 1 objects but spells out "deeper than 64", so a new limit means changing that
    // text too.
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
        {"position beyond a float",
         R"("objects": [{"name": "A", "position": [1e39, 0, 0]}])",
         {"A", "position", "[0]", "out of range"}},
        {"scale not finite in any place",
         R"("objects": [{"name": "A", "scale": [1, 1, -3.5e38]}])",
         {"A", "scale", "[2]", "out of range"}},
        {"float field beyond a float",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "value": -1e39}]}])",
         {"A", "Probe.value", "out of range"}},
        {"font size beyond a whole number",
         R"("objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 4294967336}]}])",
         {"A", "Text.fontSize", "4294967336", "out of range"}},
        {"font size below a whole number",
         R"("objects": [{"name": "A", "components": [{"type": "Text", "fontSize": -9223372036854775807}]}])",
         {"A", "Text.fontSize", "out of range"}},
        {"negative font size",
         R"("objects": [{"name": "A", "components": [{"type": "Text", "fontSize": -3}]}])",
         {"A", "Text.fontSize", "must not be negative"}},
        {"negative rect size",
         R"("objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "UIRect", "size": [10, -5]}]}]}])",
         {"A/B", "UIRect.size", "negative"}},
        {"colour beyond a float",
         R"("objects": [{"name": "A", "components": [{"type": "Image", "color": [1, 1, 1e300]}]}])",
         {"A", "Image.color", "[2]", "out of range"}},
        {"event list argument beyond a float",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "A", "component": "Probe", "call": "SetValue", "arg": 1e39}]}]}])",
         {"A", "Probe.onFire", "[0].arg", "out of range"}},
        {"event list argument as text beyond a float",
         R"("objects": [{"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "A", "component": "Probe", "call": "SetValue", "arg": "1e39"}]}]}])",
         {"A", "Probe.onFire", "[0].arg", "out of range"}},
        {"objects nested one deeper than allowed",
         "\"objects\": [" + Chain(SceneLoader::kMaxDepth + 1) + "]",
         {"A/A/A", ": children: ", "deeper than 64"}},
        {"late error after good objects",
         R"("objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Probe", "peer": {"ref": "Nowhere"}}]}])",
         {"B", "Probe.peer", "Nowhere"}},
    };

    // A good scene is loaded and running; a bad one must change nothing.
    ASSERT_TRUE(SceneManager::Get().LoadSceneFileNow(Write(
        "good.scene.json", R"({"scene": "Good", "objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})")));
    // Gives Keep its first frame, so its counter stands at 1 before the bad scenes are tried.
    Step();
    for (const BadScene& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a hook found below can only come from this refused load.
        Journal().clear();
        std::string text = R"({"scene": "Bad", )" + c.objects + "}";
        std::string file = Write("bad.scene.json", text);
        std::string error;
        // Likewise for the log: the error found there must have been written by this load and not
        // by an earlier case.
        Log::Clear();
        EXPECT_FALSE(SceneManager::Get().LoadSceneFileNow(file, &error));
        EXPECT_THAT(error, HasSubstr(file));
        for (const char* part : c.mustName) EXPECT_THAT(error, HasSubstr(part));
        EXPECT_TRUE(Log::Contains(error));
        // The reader gives the same message without a file.
        EXPECT_EQ(LoadError(text), std::string(error).replace(0, file.size(), "test.scene.json"));
        // Nothing of the bad scene ran or stayed.
        EXPECT_THAT(Journal(), IsEmpty());
        // Exactly one path is expected, which catches both a leftover object of the bad scene and
        // the loss of the good one.
        EXPECT_EQ(AllPaths(), std::vector<std::string>{"Keep"});
        EXPECT_EQ(SceneManager::Get().ActiveScene()->name(), "Good");
    }
    Step();
    // One frame before the cases and one after make 2. Had a refused load replaced or rebuilt
    // Keep, its counter would have started again from zero.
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
    // A file that cannot be opened comes back the same way as a bad one: a false result whose
    // error names the file.
    auto missing = SceneManager::ReadSceneFile((dir_ / "none.scene.json").string());
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.error, HasSubstr("none.scene.json"));
    // ReadSceneFile only hands back a result; it puts no objects into the world.
    EXPECT_TRUE(AllPaths().empty());
}

TEST_F(SceneLoaderTest, FaultsOfTheJsonTextItselfAreRefusedNamingThePlaceInTheFile) {
    // The 5000-level chain is stopped by the JSON reader's limit of 256, not by the scene limit of
    // 64. Every scene level costs two JSON levels, the object and its "children" array, so object
    // n sits at JSON depth 2n + 1. The 65 objects of the refusal test above reach depth 131, which
    // the reader accepts, and so get the loader's message instead.
    struct Case {
        const char* name;
        std::string text;
        std::vector<const char*> mustName;
    } cases[] = {
        {"number beyond a double",
         "{\"scene\": \"Bad\",\n \"objects\": [{\"name\": \"A\", \"position\": [0, 1e400, 0]}]}",
         {"line 2", "objects[0].position[1]", "out of range", "1e400"}},
        {"key given twice",
         R"({"scene": "Bad", "objects": [{"name": "A", "components": [{"type": "Probe", "value": 1, "value": 2}]}]})",
         {"objects[0].components[0].value", "given twice"}},
        {"scene name given twice", R"({"scene": "Bad", "objects": [], "scene": "Other"})", {"scene", "given twice"}},
        {"children nested thousands deep",
         "{\"scene\": \"Bad\", \"objects\": [" + Chain(5000) + "]}",
         {"objects[0].children[0].children[0]", "deeper than 256"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = Write("broken.scene.json", c.text);
        std::string error;
        EXPECT_FALSE(SceneManager::Get().LoadSceneFileNow(file, &error));
        // The "bad JSON" right after the path shows that the text reader refused the file, before
        // the loader looked at its objects.
        EXPECT_THAT(error, HasSubstr(file + ": bad JSON"));
        for (const char* part : c.mustName) EXPECT_THAT(error, HasSubstr(part));
        EXPECT_TRUE(Log::Contains(error));
    }
    EXPECT_TRUE(AllPaths().empty());
}

// The other side of the refusal cases: each value here sits just inside a limit, so tightening a
// check by one step would break this test.
TEST_F(SceneLoaderTest, ValuesAtTheEdgeOfWhatIsAllowedLoad) {
    // "Deep" and a chain of kMaxDepth - 1 objects make exactly kMaxDepth levels. 3.4e38 still fits
    // in a float, where 3.5e38 is refused, and font size 0 passes where -3 does not. The negative
    // rect size loads because "stretch" is set; the same sign without it is refused.
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Deep", "children": [)" +
              Chain(SceneLoader::kMaxDepth - 1) + R"(]},
        {"name": "Edge", "position": [3.4e38, -3.4e38, 0], "components": [
            {"type": "Text", "fontSize": 0},
            {"type": "Probe", "value": 1e-50}]},
        {"name": "Stretched", "components": [{"type": "UIRect", "stretch": true, "size": [-20, -10]}]}]})");
    // The loop runs kMaxDepth - 1 times, one "/A" for each object below "Deep", so the path names
    // the innermost one.
    std::string deepest = "Deep";
    for (int i = 1; i < SceneLoader::kMaxDepth; ++i) deepest += "/A";
    EXPECT_NE(Find(deepest), nullptr);
    EXPECT_EQ(Find("Edge")->transform()->localPosition().x, 3.4e38f);
    EXPECT_EQ(ProbeOf("Edge")->value, 0.0f);  // too small for a float is zero, not an error
}

TEST_F(SceneLoaderTest, TextThatIsNotUtf8IsRefusedWhereItEnters) {
    // A file's text is checked by the JSON reader; a scene built in memory is checked by the loader.
    const std::string bad = "Gate\xFF";
    // The byte FF cannot occur anywhere in UTF-8. These objects are built as Json values and never
    // pass through the text parser, so the loader has to make its own check on names, tags and
    // text fields.
    struct Case {
        const char* name;
        Json object;
        std::vector<const char*> mustName;
    } cases[] = {
        {"name", {{"name", "A"}, {"children", {{{"name", bad}}}}}, {"A: name", "UTF-8"}},
        {"tag", {{"name", "A"}, {"tag", bad}}, {"A: tag", "UTF-8"}},
        {"text field", {{"name", "A"}, {"components", {{{"type", "Text"}, {"text", bad}}}}}, {"A: Text.text", "UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = SceneLoader::Read(Json{{"scene", "S"}, {"objects", {c.object}}}, "mem.scene.json", -1);
        EXPECT_FALSE(r);
        for (const char* part : c.mustName) EXPECT_THAT(r.error, HasSubstr(part));
    }
    // The same bytes inside a file are caught earlier, by the parser, so the place is a JSON path,
    // objects[0].name, and not an object path such as "A: name".
    std::string file = Write("bad-text.scene.json", "{\"scene\": \"S\", \"objects\": [{\"name\": \"" + bad + "\"}]}");
    auto r = SceneManager::ReadSceneFile(file);
    EXPECT_FALSE(r);
    EXPECT_THAT(r.error, HasSubstr("objects[0].name"));
    EXPECT_THAT(r.error, HasSubstr("UTF-8"));
    // The message itself must be well formed, so the offending byte may not be copied into it raw.
    EXPECT_TRUE(IsValidUtf8(r.error));
}

// A refers to B/C, which comes later in the file, and C refers back to A. References can therefore
// be resolved only once the objects and components they point at exist.
TEST_F(SceneLoaderTest, ReferencesMayPointForwardIntoChildrenAndAtComponents) {
    // The references appear in several spellings: an object with "ref", one that also names a
    // component, a bare path string, and null for an empty reference.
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
    EXPECT_EQ(a->peer.Get(), Find("B/C")->Find<Probe>());
    // The bare string "A" means the same as {"ref": "A"}.
    EXPECT_EQ(Find("B/C")->Find<Probe>()->other.Get(), Find("A"));
    EXPECT_FALSE(Find("B/C")->Find<Probe>()->peer);
    GameObject* b = Find("B");
    EXPECT_EQ(b->tag, "Pen");
    // B is inactive, yet the checks here still find it and its child by path, and the references
    // into it were filled in.
    EXPECT_FALSE(b->active());
    EXPECT_TRUE(b->transform()->localPosition() == Vector3(1, 2, 3));
    // The file says -10 but the angle reads back as 350, the same turn expressed between 0 and
    // 360. The tolerance allows for rounding on the way.
    EXPECT_NEAR(b->transform()->localEuler().x, 350, 1e-3);
    EXPECT_TRUE(Find("B/C")->transform()->localPosition() == Vector3(0, 1, 0));
    // Listing a Transform sets fields on the one the object already has. A second one would make
    // the count 3 instead of 2, the Transform and the Probe.
    EXPECT_EQ(Find("B/C")->components().size(), 2u);  // the listed Transform is the object's own
}

}  // namespace
}  // namespace bm::test
