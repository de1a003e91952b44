/*
 * Checks the JSON dump of a live scene: which objects it lists, in what order, and that it can be
 * written as text. The tests build small scenes, change them directly and read StateDump::Build,
 * comparing it with StateDump::Object for a single object and with StateDump::Text for the written
 * form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/Probe.h"
#include "platform/StateDump.h"
#include "platform/core/SceneLoader.h"
#include "platform/ui/Text.h"

namespace bm::test {
namespace {

class StateDumpTest : public ProbeTest {};

TEST_F(StateDumpTest, EveryLiveObjectIsListedParentsFirstWithItsPath) {
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}, {"name": "Gone", "children": [{"name": "X"}]}, {"name": "D"}]},
        {"name": "E"}]})");
    // No frame runs after this, yet the object and its child X must already be left out of the
    // dump.
    Destroy(Find("A/Gone"));
    const Json dump = StateDump::Build();
    std::vector<std::string> paths;
    for (auto& o : dump["objects"]) paths.push_back(o["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"A", "A/B", "A/B/C", "A/D", "E"}));
    // The same entry as for one object asked for alone.
    EXPECT_EQ(dump["objects"][2], StateDump::Object(Find("A/B/C")));
}

TEST_F(StateDumpTest, TextThatIsNotUtf8IsReplacedSoTheDumpCanBeWritten) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "Label", "components": [{"type": "Text"}]}]})");
    GameObject* label = Find("Label");
    label->tag = "bad\xFF";
    label->Find<Text>()->text = "score \xC0\xAF";
    Json dump = StateDump::Build();
    std::string text;
    ASSERT_NO_THROW(text = dump.dump(2));
    EXPECT_EQ(Json::parse(text), dump);
    EXPECT_EQ(Json::parse(StateDump::Text()), dump);
    const Json& entry = dump["objects"][0];
    EXPECT_EQ(entry["tag"], "bad\xEF\xBF\xBD");
    // The two bytes are an invalid overlong form, and each is replaced by its own U+FFFD, hence
    // two here.
    EXPECT_EQ(entry["components"][1]["text"], "score \xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace bm::test
