// A mask cuts what lies below it to its rectangle: for drawing and for presses, through nested
// masks and nested canvas layers.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

// A 400x200 mask in the middle of a 1280x720 screen (pixels 440..840 x 260..460) over three
// children: one inside, one across its lower edge, one wholly below it; and a nested canvas
// layer across its right edge inside a second, smaller mask.
constexpr const char* kScene = R"({ "scene": "Mask", "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Mask", "components": [ { "type": "UIRect", "size": [400, 200] }, { "type": "Image" },
        { "type": "ClipRect" } ], "children": [
      { "name": "Inside", "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" } ] },
      { "name": "Across", "position": [0, -100, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
          { "type": "Image" } ] },
      { "name": "Below", "position": [0, -300, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
          { "type": "Image" } ] },
      { "name": "Inner", "position": [150, 0, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
          { "type": "ClipRect" } ], "children": [
        { "name": "Layer", "position": [50, 0, 0], "components": [ { "type": "UIRect", "size": [100, 60] },
            { "type": "Canvas", "drawOrder": 1 }, { "type": "Image" } ] } ] } ] } ] } ] })";

class ClipRectTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kScene);
    }
    const UIDrawItem* Item(const std::string& name) {
        items = UILayout::DrawList();
        for (const UIDrawItem& i : items)
            if (i.object->name == name) return &i;
        return nullptr;
    }
    std::string HitName(Vector2 p) {
        GameObject* g = UILayout::HitTest(p);
        return g ? g->name : "";
    }
    std::vector<UIDrawItem> items;
};

TEST_F(ClipRectTest, ChildrenAreDrawnAndHitOnlyInsideTheMask) {
    const UIDrawItem* mask = Item("Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->clipped) << "the mask's own image is not cut";
    const UIDrawItem* across = Item("Across");
    ASSERT_NE(across, nullptr);
    ASSERT_TRUE(across->clipped);
    EXPECT_FLOAT_EQ(across->clip.x, 440);
    EXPECT_FLOAT_EQ(across->clip.y, 260);
    EXPECT_FLOAT_EQ(across->clip.width, 400);
    EXPECT_FLOAT_EQ(across->clip.height, 200);
    EXPECT_EQ(Item("Below"), nullptr) << "wholly outside: not drawn";

    EXPECT_EQ(HitName({640, 360}), "Inside");
    EXPECT_EQ(HitName({640, 450}), "Across") << "its part inside the mask";
    EXPECT_EQ(HitName({640, 480}), "") << "its part below the mask";
    EXPECT_EQ(HitName({640, 660}), "") << "the child wholly below";
}

TEST_F(ClipRectTest, NestedMasksAndCanvasLayersAreCutToEveryMaskAbove) {
    // The layer spans pixels 790..890; the inner mask 740..840 and the outer 440..840.
    const UIDrawItem* layer = Item("Layer");
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->clipped);
    EXPECT_FLOAT_EQ(layer->clip.x, 740);
    EXPECT_FLOAT_EQ(layer->clip.width, 100);
    EXPECT_EQ(HitName({820, 360}), "Layer");
    EXPECT_EQ(HitName({860, 360}), "");

    Find("Canvas/Mask")->Find<ClipRect>()->SetEnabled(false);
    Find("Canvas/Mask/Inner")->Find<ClipRect>()->SetEnabled(false);
    EXPECT_EQ(HitName({860, 360}), "Layer") << "a disabled mask cuts nothing";
    EXPECT_EQ(HitName({640, 480}), "Across");
}

}  // namespace
}  // namespace bm::test
