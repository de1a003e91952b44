// The pavilion's work bar: the share of the floor's tiles painted, from 0.0% to 100.0%, only growing.
#include "../support/HeadlessTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tasks/PaintProgress.h"

namespace bm::test {
namespace {

// Three tiles and one child of the floor that is no tile, and the bar's text and fill.
const char* kFloorScene = R"({ "scene": "Floor", "objects": [
  { "name": "Floor", "children": [
    { "name": "T0", "tag": "Floor" }, { "name": "T1", "tag": "Floor" }, { "name": "Step" },
    { "name": "T2", "tag": "Floor" } ] },
  { "name": "Bar", "components": [ { "type": "Canvas" },
      { "type": "PaintProgress", "tiles": { "ref": "Floor", "component": "Transform" },
        "text": { "ref": "Bar/Text", "component": "Text" }, "fill": { "ref": "Bar/Fill", "component": "Image" } } ],
    "children": [ { "name": "Text", "components": [ { "type": "Text" } ] },
                  { "name": "Fill", "components": [ { "type": "Image" } ] } ] } ] })";

class PaintProgressTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kFloorScene);
        Step(1);
    }
    std::string Shown() { return Find("Bar/Text")->Find<Text>()->text; }
};

TEST_F(PaintProgressTest, TheBarShowsThePaintedShareFromNothingToAllAndNeverGoesBack) {
    EXPECT_EQ(Shown(), "0.0%") << "nothing painted before the first stroke";
    struct Case {
        const char* tile;
        const char* tag;  // what the brush (or anything) makes of it
        const char* shown;
    } cases[] = {
        {"T1", "Untagged", "33.3%"},  {"T1", "Untagged", "33.3%"},  // a tile painted again counts once
        {"T0", "Untagged", "66.7%"},  {"T0", "Floor", "66.7%"},     // the bar never goes back
        {"T2", "Untagged", "100.0%"},                               // the last tile: exactly all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tile) + " " + c.tag);
        Find(std::string("Floor/") + c.tile)->tag = c.tag;
        Step(1);
        EXPECT_EQ(Shown(), c.shown);
    }
    RunFor(1);
    EXPECT_FLOAT_EQ(Find("Bar/Fill")->Find<Image>()->Fill(), 1);
}

}  // namespace
}  // namespace bm::test
