// The main menu scene on the window shapes of tablets, laptops, long phones and upright phones:
// the cross-promotion icon keeps clear of the menu's title and buttons, and the level view of the
// level-selection title and Back button, with every card inside the view's width.
#include <gtest/gtest.h>

#include "../support/HeadlessTest.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

// Loads the real main menu scene and measures its objects in screen coordinates for several window
// shapes. Each test sets the screen size, asks the layout for rectangles again and compares them
// for overlap or containment. No frame is stepped between the resize and the measuring, so the
// layout has to answer for the new size at once.
class MenuLayoutTest : public HeadlessTest {
protected:
    // Without the build order the scene could not be opened by name; the error text is added to
    // the failure message.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
        std::string error;
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow("MainMenu", &error)) << error;
        Step();
    }
    // The screen size is shared state, so the usual 1280 x 720 is restored for later tests.
    void TearDown() override {
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
    // An object without a rectangle records a failure and yields an empty one, so the remaining
    // shapes are still checked.
    ScreenRect Rect(const std::string& path) {
        auto r = UILayout::ScreenRectOf(Find(path));
        EXPECT_TRUE(r) << path;
        return r.value_or(ScreenRect{});
    }
    // Edges may touch; the margin of 0.01 absorbs float rounding from scaling the layout.
    static bool Within(const ScreenRect& inner, const ScreenRect& outer) {
        return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
               inner.x + inner.width <= outer.x + outer.width + 0.01f &&
               inner.y + inner.height <= outer.y + outer.height + 0.01f;
    }
    struct Shape {
        int w, h;
    };
    // The last two are the same long phone, held sideways and upright.
    static constexpr Shape kShapes[] = {{1024, 768}, {1280, 720}, {2532, 1170}, {1170, 2532}};
};

TEST_F(MenuLayoutTest, ThePromotionIconKeepsClearOfTheMenuAndStaysOnScreen) {
    const std::string icon = "Canvas/MainMenu/PromoIcon";
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        const ScreenRect r = Rect(icon);
        EXPECT_TRUE(Within(r, {0, 0, static_cast<float>(s.w), static_cast<float>(s.h)}));
        for (const char* other : {"Title", "Play", "Help", "MoreFun", "RateUs", "Exit"})
            EXPECT_FALSE(r.Overlaps(Rect(std::string("Canvas/MainMenu/") + other))) << other;
        EXPECT_TRUE(Within(Rect(icon + "/Tile/Picture"), Rect(icon + "/Tile")));
    }
}

TEST_F(MenuLayoutTest, TheLevelViewLiesBetweenTheTitleAndBackAndHoldsEveryCardsWidth) {
    // The scene opens on the menu, so the panels are switched by hand as the Play button would do.
    Find("Canvas/MainMenu")->SetActive(false);
    Find("Canvas/LevelSelection")->SetActive(true);
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        const ScreenRect view = Rect("Canvas/LevelSelection/Levels");
        EXPECT_FALSE(view.Overlaps(Rect("Canvas/LevelSelection/Title")));
        EXPECT_FALSE(view.Overlaps(Rect("Canvas/LevelSelection/Back")));
        // Only the horizontal extent is compared; a card may lie above or below the view.
        for (int n = 1; n <= 15; ++n) {
            const ScreenRect card = Rect("Canvas/LevelSelection/Levels/Level" + std::to_string(n));
            EXPECT_GE(card.x, view.x) << n;
            EXPECT_LE(card.x + card.width, view.x + view.width) << n;
        }
    }
}

}  // namespace
}  // namespace bm::test
