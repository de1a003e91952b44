// The banner's band at the bottom of the safe area on landscape, small, upright and wide screens:
// nothing the player reads or presses in the game scene (the HUD, the machines' controls of levels
// 2, 3 and 11, the pause and result panels) or in the menus lies in it or off the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/HeadlessTest.h"
#include "ads/AdScreen.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

class BannerBandLayoutTest : public HeadlessTest {
protected:
    void TearDown() override {
        Screen::SetBottomBand(0);
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
    void Open(const char* scene) {
        ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
        std::string error;
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow(scene, &error)) << error;
        Step();
    }
    std::vector<std::string> ChildrenOf(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& c : Find(path)->children()) out.push_back(c->Path());
        EXPECT_FALSE(out.empty()) << path;
        return out;
    }
    // Every element lies on the screen and above the banner, whose band is kept at each shape as
    // the ad screen keeps it.
    void ExpectClearOfTheBanner(const std::vector<std::string>& paths) {
        struct Shape {
            int w, h;
        } shapes[] = {{1280, 720}, {640, 360}, {720, 1280}, {2400, 1080}};
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
            Screen::SetSize(s.w, s.h);
            const float band = AdScreen::BannerBand();
            Screen::SetBottomBand(band);
            const float below = std::max(0.0f, Screen::SafeInsets().bottom - band - Screen::kSafeMargin);
            const float bannerTop = s.h - (below + band) * Screen::CanvasScale();
            EXPECT_GT(band * Screen::CanvasScale(), 20) << "a banner a finger can see";
            for (const std::string& p : paths) {
                auto r = UILayout::ScreenRectOf(Find(p));
                ASSERT_TRUE(r) << p;
                EXPECT_TRUE(r->x >= 0 && r->y >= 0 && r->x + r->width <= s.w) << p << " on screen";
                EXPECT_LE(r->y + r->height, bannerTop + 0.01f) << p << " above the banner";
            }
        }
    }
};

TEST_F(BannerBandLayoutTest, TheGamesHudMachineControlsAndPanelsStayAboveTheBanner) {
    Open("Game");
    std::vector<std::string> paths;
    auto add = [&](const std::vector<std::string>& more) { paths.insert(paths.end(), more.begin(), more.end()); };
    for (const char* p :
         {"Canvas/HUD/Briefing", "Canvas/HUD/TimerBG", "Canvas/HUD/SettingButton", "Canvas/HUD/Steering/Arrows",
          "Canvas/HUD/Steering/NoTiltSensor", "Canvas/Pause", "Canvas/LevelComplete", "Canvas/GameOver",
          "Canvas/LevelComplete/DoubleCoins/Child", "Canvas/GameOver/Continue/Child"})
        Find(p)->SetActive(true);
    add({"Canvas/HUD/PauseButton", "Canvas/HUD/HelpButton", "Canvas/HUD/SettingButton", "Canvas/HUD/Progress",
         "Canvas/HUD/Briefing", "Canvas/HUD/TimerBG", "Canvas/HUD/Coins", "Canvas/HUD/Steering/Wheel",
         "Canvas/HUD/Steering/Accelerate", "Canvas/HUD/Steering/Brake", "Canvas/HUD/Steering/Arrows/Left",
         "Canvas/HUD/Steering/Arrows/Right", "Canvas/HUD/Steering/NoTiltSensor"});
    for (const char* level : {"Level2", "Level3", "Level11"}) add(ChildrenOf(std::string(level) + "/Controls"));
    add(ChildrenOf("Canvas/Pause"));
    add(ChildrenOf("Canvas/LevelComplete"));
    add(ChildrenOf("Canvas/GameOver"));
    ExpectClearOfTheBanner(paths);
}

TEST_F(BannerBandLayoutTest, TheMenusStayAboveTheBanner) {
    Open("MainMenu");
    for (const char* p : {"Canvas/LevelSelection", "Canvas/HelpScreen"}) Find(p)->SetActive(true);
    std::vector<std::string> paths = {"Canvas/LevelSelection/Back", "Canvas/LevelSelection/Levels",
                                      "Canvas/HelpScreen/Back", "Canvas/HelpScreen/Card"};
    for (const char* b : {"Play", "Help", "MoreFun", "RateUs", "Exit", "PromoIcon"})
        paths.push_back(std::string("Canvas/MainMenu/") + b);
    ExpectClearOfTheBanner(paths);
    // The level view still keeps clear of its title and of Back with the band taken.
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1280, 720}}) {
        Screen::SetSize(w, h);
        Screen::SetBottomBand(AdScreen::BannerBand());
        auto view = UILayout::ScreenRectOf(Find("Canvas/LevelSelection/Levels"));
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->Overlaps(*UILayout::ScreenRectOf(Find("Canvas/LevelSelection/Back"))));
        EXPECT_FALSE(view->Overlaps(*UILayout::ScreenRectOf(Find("Canvas/LevelSelection/Title"))));
    }
}

}  // namespace
}  // namespace bm::test
