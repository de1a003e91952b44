// Shapes of UI images as their fill amount drops, and text layout, checked without a GL context.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/UILayout.h"

namespace bm {
namespace {

float Area(const std::vector<UiPainter::Vertex>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Whether a point is covered by some triangle.
bool Covers(const std::vector<UiPainter::Vertex>& v, Vector2 pt) {
    auto side = [](Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        float d1 = side(v[i].position, v[i + 1].position, pt), d2 = side(v[i + 1].position, v[i + 2].position, pt),
              d3 = side(v[i + 2].position, v[i].position, pt);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(UiPainter, FilledAreaIsTheFillOfTheRectangle) {
    Image img;
    UIDrawItem item;
    item.image = &img;
    item.rect = {100, 50, 300, 120};
    // A radial fill sweeps an angle, so only its quarters are quarters of the area (each runs
    // from the middle of one edge to the middle of the next).
    struct Case {
        FillMethod method;
        std::vector<float> fills;
    } cases[] = {
        {FillMethod::Horizontal, {0.0f, 0.1f, 0.25f, 0.37f, 0.5f, 0.8f, 1.0f, 1.5f, -1.0f}},
        {FillMethod::Vertical, {0.0f, 0.1f, 0.37f, 0.8f, 1.0f}},
        {FillMethod::Radial, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    for (const Case& c : cases)
        for (float fill : c.fills) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " fill " + std::to_string(fill));
            img.fillMethod = c.method;
            img.fill = fill;
            std::vector<UiPainter::Vertex> v;
            UiPainter::ImageTriangles(item, v);
            EXPECT_NEAR(Area(v), 300 * 120 * std::clamp(fill, 0.0f, 1.0f), 300 * 120 * 0.002f);
        }
}

TEST(UiPainter, EachFillMethodStartsWhereItShould) {
    Image img;
    UIDrawItem item;
    item.image = &img;
    item.rect = {0, 0, 200, 200};  // centre (100, 100); y grows downwards
    img.fill = 0.25f;
    struct Case {
        FillMethod method;
        Vector2 in, out;
    } cases[] = {
        {FillMethod::Horizontal, {20, 100}, {80, 100}},  // from the left edge
        {FillMethod::Vertical, {100, 180}, {100, 120}},  // from the bottom edge
        {FillMethod::Radial, {150, 50}, {150, 150}},     // 12 to 3 o'clock: the upper right quarter
    };
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        std::vector<UiPainter::Vertex> v;
        UiPainter::ImageTriangles(item, v);
        EXPECT_TRUE(Covers(v, c.in)) << static_cast<int>(c.method);
        EXPECT_FALSE(Covers(v, c.out)) << static_cast<int>(c.method);
    }
}

TEST(UiPainter, RotationTurnsTheImageClockwiseAboutItsCentre) {
    Image img;
    UIDrawItem item;
    item.image = &img;
    item.rect = {0, 0, 200, 20};  // a flat bar through (100, 10)
    item.rotation = 90;
    std::vector<UiPainter::Vertex> v;
    UiPainter::ImageTriangles(item, v);
    EXPECT_TRUE(Covers(v, {100, 90}));  // now a standing bar
    EXPECT_FALSE(Covers(v, {180, 10}));
    EXPECT_NEAR(Area(v), 200 * 20, 1);
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(EngineOptions{});  // fonts are looked for under the content root first
        font_ = Font::Default();
        if (!font_) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    void TearDown() override { Engine::Shutdown(); }
    Font* font_ = nullptr;
};

TEST_F(FontTest, LinesBreakAtNewlinesAndBetweenWordsThatDoNotFit) {
    const float px = 24;
    const float word = font_->Measure(U"Drive", px);
    ASSERT_GT(word, 0);
    auto lines = font_->Layout("Drive to the gate\nnow", px, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].codepoints, (std::vector<uint32_t>{'n', 'o', 'w'}));

    // Too narrow for "Drive to the".
    float width = font_->Measure(U"Drive to the", px) - 1;
    lines = font_->Layout("Drive to the gate", px, width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::u32string(lines[0].codepoints.begin(), lines[0].codepoints.end()), U"Drive to");
    EXPECT_EQ(std::u32string(lines[1].codepoints.begin(), lines[1].codepoints.end()), U"the gate");
    for (auto& l : lines) EXPECT_LE(l.width, width);

    // A word wider than the box keeps a line of its own instead of vanishing.
    lines = font_->Layout("Construction", px, word * 0.5f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].codepoints.size(), 12u);
}

TEST_F(FontTest, TextsOfEverySizeHaveGlyphsAndScaleWithTheSize) {
    for (float px : {9.0f, 24.0f, 33.0f, 150.0f}) {
        const Font::Atlas& a = font_->AtlasFor(px);
        ASSERT_GT(a.width, 0) << px;
        EXPECT_NE(a.Find(U'é'), nullptr);
        EXPECT_NE(a.Find(U'€'), nullptr);
        EXPECT_NE(a.Find(0x4E2D), nullptr) << "a missing glyph falls back to a stand-in";
    }
    EXPECT_NEAR(font_->Measure(U"Level 3", 48), 2 * font_->Measure(U"Level 3", 24), 2.0f);
}

TEST(Utf8, DecodesMultiByteCharactersAndReplacesBrokenBytes) {
    EXPECT_EQ(Font::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"aé€");
    EXPECT_EQ(Font::DecodeUtf8("\xF0\x9F\x9A\x9C"), U"\U0001F69C");
    EXPECT_EQ(Font::DecodeUtf8("x\xC3"), U"x\uFFFD");    // cut short
    EXPECT_EQ(Font::DecodeUtf8("\xFFok"), U"\uFFFDok");  // never a lead byte
    EXPECT_EQ(Font::DecodeUtf8("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");
}

}  // namespace
}  // namespace bm
