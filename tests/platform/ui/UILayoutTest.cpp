// Layout, drawing order and hit-testing of the UI model.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

// Places small JSON scenes on windows of chosen size and compares the rectangles, draw list and
// hits that UILayout answers with numbers worked out by hand. DrawOrder and HitName reduce those
// answers to object names, so layering can be compared as plain lists. Tests change components or
// the window after loading and ask again without a Step between, so the answers must follow the
// present state. The window size is shared through Screen's static calls. TearDown puts back 1280
// x 720, where one canvas unit is one pixel, because several tests use literal pixel positions
// without setting a size.
class UILayoutTest : public HeadlessTest {
protected:
    void TearDown() override {
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
    std::vector<std::string> DrawOrder() {
        std::vector<std::string> names;
        for (auto& item : UILayout::DrawList()) names.push_back(item.object->name);
        return names;
    }
    // An empty string stands for no hit, so a test can expect a miss in the same way as a name.
    std::string HitName(float x, float y) {
        GameObject* go = UILayout::HitTest({x, y});
        return go ? go->name : "";
    }
    // Coordinates are pixels with y growing downwards from the top of the screen. The ASSERT
    // leaves only this helper, which keeps an empty optional from being read; the calling test
    // goes on with its next check.
    static void ExpectRect(const std::optional<ScreenRect>& r, float x, float y, float w, float h) {
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(r->x, x, 1e-3);
        EXPECT_NEAR(r->y, y, 1e-3);
        EXPECT_NEAR(r->width, w, 1e-3);
        EXPECT_NEAR(r->height, h, 1e-3);
    }
};

// Positions are offsets in canvas units from the anchor point, with y growing upwards. Panel names
// no anchor and is expected at the centre, Corner hangs on Panel's upper right, and BottomLeft on
// the canvas's lower left.
constexpr const char* kPanelScene = R"({ "scene": "UI", "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Overlay", "components": [ { "type": "UIRect", "stretch": true, "size": [0, 0] } ] },
    { "name": "Panel", "position": [0, 0, 0], "components": [
        { "type": "UIRect", "size": [400, 200] }, { "type": "Image", "color": [1, 0, 0, 1] } ],
      "children": [
        { "name": "Corner", "position": [10, 5, 0], "components": [
            { "type": "UIRect", "size": [50, 20], "anchor": [1, 1] }, { "type": "Image" } ] } ] },
    { "name": "BottomLeft", "position": [60, 40, 0], "components": [
        { "type": "UIRect", "size": [100, 50], "anchor": [0, 0] } ] } ] } ] })";

// The scene is loaded once and only the window changes, so a rect remembered from an earlier size
// would fail the next case.
TEST_F(UILayoutTest, RectsFollowAnchorsPositionsAndTheScreenScale) {
    struct Case {
        int w, h;
        float scale;
        // The canvas size is the window size divided by the scale: 1920 / 1.5 = 1280. In these
        // cases the scale is the smaller of width / 1280 and height / 720, so 1280 x 1024 keeps
        // 1.0 and gets extra height.
        float canvasW, canvasH;
    } cases[] = {
        {1280, 720, 1.0f, 1280, 720},    // the reference
        {1920, 1080, 1.5f, 1280, 720},   // same shape, bigger
        {1280, 1024, 1.0f, 1280, 1024},  // taller: width fits, the canvas grows in height
        {2560, 720, 1.0f, 2560, 720},    // wider: height fits
    };
    LoadScene(kPanelScene);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        // Canvas offsets count from the middle of the window: they are multiplied by k, and a step
        // up on the canvas is subtracted from the screen's y.
        float cx = c.w / 2.0f, cy = c.h / 2.0f, k = c.scale;
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas")), 0, 0, c.w, c.h);
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Overlay")), 0, 0, c.w, c.h);
        // At 1920 x 1080 this gives 960 - 300 = 660 and 540 - 150 = 390, with a size of 600 x 300.
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Panel")), cx - 200 * k, cy - 100 * k, 400 * k, 200 * k);
        // Anchored at the panel's upper right, 10 right and 5 up of it: centre (210, 105) in canvas units.
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Panel/Corner")), cx + 185 * k, cy - 115 * k, 50 * k, 20 * k);
        // Anchored at the screen's lower left corner.
        float left = -c.canvasW / 2 + 60, bottom = -c.canvasH / 2 + 40;  // centre in canvas units
        // At 1920 x 1080 the centre is (-580, -320) in canvas units, so the left edge is 960 - 630
        // * 1.5 = 15 and the top edge 540 + 295 * 1.5 = 982.5. The upper edge is needed, hence the
        // added half height of 25.
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/BottomLeft")), cx + (left - 50) * k, cy - (bottom + 25) * k,
                   100 * k, 50 * k);
    }
}

// Four corner elements pinned by anchor and pivot inside a safe-area rect, on the window shapes
// of tablets, laptops, long phones and a phone held upright.
constexpr const char* kCornersScene = R"({ "scene": "UI", "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Safe", "components": [ { "type": "UIRect", "stretch": true, "size": [0, 0], "safeArea": true } ],
      "children": [
        { "name": "TL", "position": [10, -10, 0], "components": [
            { "type": "UIRect", "size": [80, 60], "anchor": [0, 1], "pivot": [0, 1] } ] },
        { "name": "TR", "components": [ { "type": "UIRect", "size": [80, 60], "anchor": [1, 1], "pivot": [1, 1] } ] },
        { "name": "BL", "components": [ { "type": "UIRect", "size": [80, 60], "anchor": [0, 0], "pivot": [0, 0] } ] },
        { "name": "BR", "components": [ { "type": "UIRect", "size": [80, 60], "anchor": [1, 0], "pivot": [1, 0] } ] },
        { "name": "Top", "components": [ { "type": "UIRect", "size": [200, 40], "anchor": [0.5, 1], "pivot": [0.5, 1] } ] }
      ] } ] } ] })";

// The pivot is the point of the element that is laid on the anchor. With both at the same corner
// the element lies wholly inside the safe area; placed by its centre, three quarters of it would
// stick out.
TEST_F(UILayoutTest, PivotsAndTheSafeAreaPinElementsToTheScreensCorners) {
    struct Shape {
        int w, h;
        bool notchOnSides, notchOnTop;
    } shapes[] = {
        {1024, 768, false, false},  // 4:3
        {1280, 720, false, false},  // 16:9
        {2532, 1170, true, false},  // 19.5:9
        {1170, 2532, false, true},  // portrait
    };
    LoadScene(kCornersScene);
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        // Scale and insets are read from Screen, so the expectations hold for whatever margins it
        // reports, and only the layout built on them is checked here.
        const float k = Screen::CanvasScale();
        const Screen::Insets in = Screen::SafeInsets();
        // Only the larger side matters: equal insets make both comparisons false, which is what
        // the shapes without a notch expect. The left inset must be above zero even there.
        EXPECT_EQ(in.left > in.top, s.notchOnSides);
        EXPECT_EQ(in.top > in.left, s.notchOnTop);
        EXPECT_GT(in.left, 0);
        // The insets are in canvas units and count inwards from their own edge, so right and
        // bottom are taken off the window's size after scaling.
        const float l = in.left * k, r = s.w - in.right * k, t = in.top * k, b = s.h - in.bottom * k;
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Safe")), l, t, r - l, b - t);
        // TL's offset of -10 in y points down on the canvas and therefore adds to the screen's y.
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Safe/TL")), l + 10 * k, t + 10 * k, 80 * k, 60 * k);
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Safe/TR")), r - 80 * k, t, 80 * k, 60 * k);
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Safe/BL")), l, b - 60 * k, 80 * k, 60 * k);
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Safe/BR")), r - 80 * k, b - 60 * k, 80 * k, 60 * k);
        // Top is centred between the safe edges, which is not the middle of the window when the
        // left and right insets differ.
        ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Safe/Top")), (l + r) / 2 - 100 * k, t, 200 * k, 40 * k);
    }
}

TEST_F(UILayoutTest, LocalScaleScalesTheRectAndItsChildren) {
    LoadScene(kPanelScene);
    // The rect scales about its centre (640, 360): 400 x 200 becomes 800 x 100, so its left edge
    // is 640 - 400 = 240 and its top edge 360 - 50 = 310.
    Find("Canvas/Panel")->transform()->SetLocalScale({2, 0.5f, 1});
    ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Panel")), 240, 310, 800, 100);
    // Anchor point (400, 50), then the offset (10, 5) scaled to (20, 2.5); size 100 x 10.
    ExpectRect(UILayout::ScreenRectOf(Find("Canvas/Panel/Corner")), 640 + 420 - 50, 360 - 52.5f - 5, 100, 10);
    EXPECT_FALSE(UILayout::ScreenRectOf(nullptr).has_value());
}

// Cube has a UIRect but no Canvas above it, so there is nothing to measure the rect against.
TEST_F(UILayoutTest, ObjectsOutsideCanvasesHaveNoRect) {
    LoadScene(R"({ "scene": "S", "objects": [ { "name": "Cube", "components": [ { "type": "UIRect" } ] } ] })");
    EXPECT_FALSE(UILayout::ScreenRectOf(Find("Cube")).has_value());
    EXPECT_FALSE(UILayout::IsShown(Find("Cube")));
}

// Top comes first in the file yet has the highest drawOrder, so file order alone cannot give the
// expected result. A covers x from 490 to 790 and B from 690 to 990, so they overlap between 690
// and 790. PopupImage and Label share one spot, in different canvases.
constexpr const char* kLayersScene = R"({ "scene": "UI", "objects": [
  { "name": "Top", "components": [ { "type": "Canvas", "drawOrder": 5 } ], "children": [
    { "name": "TopImage", "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" } ] } ] },
  { "name": "Base", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "A", "components": [ { "type": "UIRect", "size": [300, 300] }, { "type": "Image" } ], "children": [
      { "name": "AChild", "components": [ { "type": "UIRect", "size": [20, 20] }, { "type": "Image" } ] } ] },
    { "name": "B", "position": [200, 0, 0], "components": [ { "type": "UIRect", "size": [300, 300] }, { "type": "Image" } ] },
    { "name": "Popup", "components": [ { "type": "Canvas", "drawOrder": 1 } ], "children": [
      { "name": "PopupImage", "position": [-400, 0, 0],
        "components": [ { "type": "UIRect", "size": [100, 100] }, { "type": "Image" } ] } ] },
    { "name": "Label", "position": [-400, 0, 0], "components": [ { "type": "UIRect", "size": [100, 100] },
        { "type": "Text", "text": "hi" } ] } ] } ] })";

TEST_F(UILayoutTest, LayersDrawByDrawOrderThenTreeOrderWithLaterSiblingsOnTop) {
    LoadScene(kLayersScene);
    // Label follows Popup in the tree but is drawn before PopupImage, because Popup's content
    // forms a layer above that of the canvas around it.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"A", "AChild", "B", "Label", "PopupImage", "TopImage"}));
    EXPECT_EQ(HitName(640, 360), "TopImage");  // the higher canvas wins over everything below
    // x = 760 lies in both A and B, while 520 in the next check lies in A alone.
    EXPECT_EQ(HitName(640 + 120, 360), "B");   // B is a later sibling than A
    EXPECT_EQ(HitName(640 - 120, 360), "A");
    EXPECT_EQ(HitName(240, 360), "PopupImage");  // the nested canvas is its own, higher layer
    EXPECT_EQ(HitName(5, 5), "");

    // Raising the base canvas above the top one turns the order around.
    Find("Base")->Find<Canvas>()->drawOrder = 10;
    // Popup still has drawOrder 1, less than Top's 5, yet its image comes last: a nested canvas
    // moves with the canvas around it and is not sorted among all canvases by its own number.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"TopImage", "A", "AChild", "B", "Label", "PopupImage"}));
    EXPECT_EQ(HitName(640, 360), "AChild") << "children lie on top of their parent";
}

// Each block switches one thing off and puts it back before the next, so an answer of A can come
// only from the thing just changed.
TEST_F(UILayoutTest, HiddenFadedAndNonTargetElementsLetPressesThrough) {
    LoadScene(kLayersScene);
    GameObject* b = Find("Base/B");
    // x = 740 is inside both images, so A is hit as soon as B lets the press through.
    auto hitBeside = [&] { return HitName(640 + 100, 360); };  // where A and B overlap
    ASSERT_EQ(hitBeside(), "B");

    b->Find<Image>()->color.a = 0;
    EXPECT_EQ(hitBeside(), "A") << "a fully transparent image is not hit";
    b->Find<Image>()->color.a = 1;

    b->Find<Image>()->raycastTarget = false;
    EXPECT_EQ(hitBeside(), "A");
    b->Find<Image>()->raycastTarget = true;

    b->Find<Image>()->SetEnabled(false);
    EXPECT_EQ(hitBeside(), "A");
    b->Find<Image>()->SetEnabled(true);

    b->SetActive(false);
    EXPECT_EQ(hitBeside(), "A");
    b->SetActive(true);

    auto* group = b->Add<GroupAlpha>();
    group->alpha = 0;
    EXPECT_EQ(hitBeside(), "A") << "an invisible group is not hit";
    // However faint, a group above zero is hit. A panel that is just beginning to fade in depends
    // on this to take presses.
    group->alpha = 0.01f;
    EXPECT_EQ(hitBeside(), "B");

    // A text is not a target unless asked; the popup is hidden with its canvas.
    EXPECT_EQ(HitName(240, 360), "PopupImage");
    // Label lies at the same spot and is still drawn, but the press goes past it until its
    // raycastTarget is set.
    Find("Base/Popup")->Find<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitName(240, 360), "");
    Find("Base/Label")->Find<Text>()->raycastTarget = true;
    EXPECT_EQ(HitName(240, 360), "Label");
    // Switching off Base's canvas takes away everything below it, so B is not shown although its
    // object is active and its own image enabled.
    Find("Base")->Find<Canvas>()->SetEnabled(false);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"TopImage"}));
    EXPECT_FALSE(UILayout::IsShown(b));
}

TEST_F(UILayoutTest, DrawItemsCarryColourTimesGroupAlphasAndTheImageData) {
    LoadScene(R"({ "scene": "UI", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "GroupAlpha", "alpha": 0.5 } ], "children": [
        { "name": "Bar", "euler": [0, 0, 30], "components": [ { "type": "GroupAlpha", "alpha": 0.5 }, { "type": "UIRect" },
            { "type": "Image", "color": [0.2, 0.4, 0.6, 0.8], "fill": 0.25, "fillMethod": "Radial",
              "texture": "bar" } ] },
        { "name": "Title", "scale": [2, 2, 1],
          "components": [ { "type": "UIRect" }, { "type": "Text", "text": "Zoo", "fontSize": 30, "align": "UpperLeft" } ] }
      ] } ] })");
    Screen::SetSize(1920, 1080);
    auto items = UILayout::DrawList();
    // The items are indexed below, so a wrong count must end the test here. Canvas has no image or
    // text and adds no item of its own.
    ASSERT_EQ(items.size(), 2u);
    const UIDrawItem& bar = items[0];
    ASSERT_NE(bar.image, nullptr);
    // The image's alpha is multiplied by Bar's own group and by the one on Canvas: 0.8 * 0.5 * 0.5
    // = 0.2.
    EXPECT_NEAR(bar.color.a, 0.8f * 0.5f * 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(bar.color.b, 0.6f);
    EXPECT_FLOAT_EQ(bar.image->Fill(), 0.25f);
    EXPECT_EQ(bar.image->fillMethod, FillMethod::Radial);
    EXPECT_EQ(bar.image->texture.name, "bar");
    EXPECT_NEAR(bar.rotation, -30, 1e-3) << "counter-clockwise on the canvas is negative on screen";
    const UIDrawItem& title = items[1];
    ASSERT_NE(title.text, nullptr);
    EXPECT_EQ(title.text->text, "Zoo");
    // Font size times the object's scale times the canvas scale at 1920 x 1080: 30 * 2 * 1.5 = 90
    // pixels.
    EXPECT_FLOAT_EQ(title.fontPixels, 30 * 2 * 1.5f);
    EXPECT_EQ(title.text->align, TextAlign::UpperLeft);
    // Only the groups count here, 0.5 * 0.5, without the image's own 0.8.
    EXPECT_NEAR(UILayout::GroupAlphaOf(Find("Canvas/Bar")), 0.25f, 1e-6);
}

// A value can arrive through SetFill or straight into the field, and Fill must give the same
// clamped answer for both: 1.7 reads as 1, -0.5 as 0.
TEST_F(UILayoutTest, FillIsKeptBetweenZeroAndOne) {
    Image img;
    for (auto [set, want] : std::vector<std::pair<float, float>>{{-0.5f, 0}, {0.3f, 0.3f}, {1.7f, 1}}) {
        img.SetFill(set);
        EXPECT_FLOAT_EQ(img.Fill(), want);
        img.fill = set;  // a scene may write any number; it reads back clamped
        EXPECT_FLOAT_EQ(img.Fill(), want);
    }
}

TEST_F(UILayoutTest, BadUIFieldsAreRefusedWithTheirPlace) {
    std::string err =
        LoadError(R"({ "scene": "UI", "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Bar", "components": [ { "type": "Image", "fillMethod": "Diagonal" } ] } ] } ] })");
    EXPECT_NE(err.find("Canvas/Bar"), std::string::npos) << err;
    EXPECT_NE(err.find("fillMethod"), std::string::npos) << err;
    // Radial does not occur in the scene, so finding it shows that the message names an accepted
    // value.
    EXPECT_NE(err.find("Radial"), std::string::npos) << err;

    struct Case {
        const char* component;
        const char* key;
    } cases[] = {
        {R"({ "type": "Text", "icon": "teapot" })", "icon"},
        {R"({ "type": "Text", "font": "Gothic" })", "font"},
        {R"({ "type": "Image", "cornerRadius": -4 })", "cornerRadius"},
        {R"({ "type": "Image", "shadow": -1 })", "shadow"},
        {R"({ "type": "Image", "gradient": 2 })", "gradient"},
        {R"({ "type": "Button", "pressScale": 0 })", "pressScale"},
    };
    // Each component is pasted as raw text into the same scene, so it must be a complete JSON
    // object, and the place reported is Canvas/Bit for every case.
    for (const Case& c : cases) {
        std::string e = LoadError(std::string(R"({ "scene": "UI", "objects": [ { "name": "Canvas", "components": [
          { "type": "Canvas" } ], "children": [ { "name": "Bit", "components": [ )") +
                                  c.component + " ] } ] } ] }");
        EXPECT_NE(e.find("Canvas/Bit"), std::string::npos) << e;
        EXPECT_NE(e.find(c.key), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace bm::test
