// The game scene's HUD on the window shapes of tablets, laptops, long phones and upright phones:
// no two of its controls and boxes overlap, and the open control choice stays clear of them.
#include <gtest/gtest.h>

#include "../support/HeadlessTest.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

class HudLayoutTest : public HeadlessTest {
protected:
    // The window size is global and would carry over into later tests, so the 1280 by 720 size is
    // put back here.
    void TearDown() override {
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a from 0
// to 100 and b starting at 100, 100 < 100 is false.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(HudLayoutTest, NoTwoHudElementsOverlapOnAnyWindowShape) {
    ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    std::string error;
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow("Game", &error)) << error;
    Step();
    // Everything that can show at once, shown; the control choice open where it slides to.
    for (const char* path : {"Canvas/HUD/Briefing", "Canvas/HUD/TimerBG", "Canvas/HUD/SettingButton"})
        Find(path)->SetActive(true);
    // The panel is put straight at its open position, y 200, instead of waiting for the slide; 750
    // below is its closed one.
    Find("Canvas/ControlDock/ControlPanel")->transform()->SetLocalPosition({0, 200, 0});
    const std::vector<std::string> paths = {"Canvas/HUD/PauseButton",    "Canvas/HUD/HelpButton",
                                            "Canvas/HUD/SettingButton",  "Canvas/HUD/Progress",
                                            "Canvas/HUD/Briefing",       "Canvas/HUD/TimerBG",
                                            "Canvas/HUD/Steering/Wheel", "Canvas/HUD/Steering/Accelerate",
                                            "Canvas/HUD/Steering/Brake", "Canvas/ControlDock/ControlPanel",
                                            "Canvas/HUD/Coins"};
    // Width and height in pixels. The last two are the same screen held both ways.
    struct Shape {
        int w, h;
    } shapes[] = {{1024, 768}, {1280, 720}, {2532, 1170}, {1170, 2532}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        // Starting j after i compares each pair once and no element with itself: 11 paths give 55
        // pairs for each shape.
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t j = i + 1; j < paths.size(); ++j) {
                auto a = UILayout::ScreenRectOf(Find(paths[i])), b = UILayout::ScreenRectOf(Find(paths[j]));
                // The rectangle may be missing, so both are checked before they are dereferenced.
                ASSERT_TRUE(a && b);
                EXPECT_FALSE(Overlap(*a, *b)) << paths[i] << " and " << paths[j];
            }
    }
    // Closed, the control choice waits wholly above the top edge, also on an upright screen.
    Find("Canvas/ControlDock/ControlPanel")->transform()->SetLocalPosition({0, 750, 0});
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        auto closed = UILayout::ScreenRectOf(Find("Canvas/ControlDock/ControlPanel"));
        ASSERT_TRUE(closed);
        // Screen y grows downwards from the top edge, so a bottom edge at or below 0 puts the
        // whole panel out of sight.
        EXPECT_LE(closed->y + closed->height, 0) << "the closed control choice shows";
    }
}

TEST_F(HudLayoutTest, MachineControlsAndTheTiltNoticeClearTheHudOnAnyWindowShape) {
    ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    std::string error;
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow("Game", &error)) << error;
    Step();
    // The boxes and buttons that most of the cases below share. They are kept in groups so that
    // each case can list just what its level shows together.
    const std::vector<std::string> top = {"Canvas/HUD/PauseButton", "Canvas/HUD/HelpButton", "Canvas/HUD/SettingButton",
                                          "Canvas/HUD/Progress",    "Canvas/HUD/Briefing",   "Canvas/HUD/TimerBG",
                                          "Canvas/HUD/Coins"};
    const std::vector<std::string> wheel = {"Canvas/HUD/Steering/Wheel"};
    // The arrow buttons together with the notice about the missing tilt sensor; the notice is
    // thereby also checked in the level 3 case with the buttons.
    const std::vector<std::string> noTilt = {"Canvas/HUD/Steering/Arrows/Left", "Canvas/HUD/Steering/Arrows/Right",
                                             "Canvas/HUD/Steering/NoTiltSensor"};
    const std::vector<std::string> pedals = {"Canvas/HUD/Steering/Accelerate", "Canvas/HUD/Steering/Brake"};
    // Each machine's pills (the children of its level's controls), with the driving controls
    // its level keeps on screen: the cranes hide them, the excavator drives.
    auto pills = [&](const std::string& level) {
        std::vector<std::string> out;
        // The paths come from the loaded scene, so a control added to a level is checked without a
        // change here.
        for (const auto& c : Find(level + "/Controls")->children()) out.push_back(c->Path());
        // An empty list would let the level's case pass without checking a single machine control.
        EXPECT_FALSE(out.empty()) << level;
        return out;
    };
    // Flattens the groups into one list in the order given; a path named in two groups would be
    // compared with itself and fail as an overlap.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        const char* what;
        std::vector<std::string> shown;
    } cases[] = {
        {"tilt chosen without a sensor", join({top, noTilt, pedals})},
        {"level 2", join({top, pills("Level2")})},
        {"level 3 with the wheel", join({top, wheel, pedals, pills("Level3")})},
        {"level 3 with the buttons", join({top, noTilt, pedals, pills("Level3")})},
        {"level 11", join({top, pills("Level11")})},
        // The talk at level 4's start: the briefing waits until it ends.
        {"level 4's dialogue", join({{"Canvas/HUD/PauseButton", "Canvas/HUD/HelpButton", "Canvas/HUD/SettingButton",
                                      "Canvas/HUD/Progress", "Canvas/HUD/TimerBG"},
                                     wheel,
                                     pedals,
                                     {"Level4/Dialogue/Box1", "Level4/Dialogue/Box2", "Level4/Dialogue/Continue"}})},
    };
    struct Shape {
        int w, h;
    } shapes[] = {{1024, 768}, {1280, 720}, {2532, 1170}, {1170, 2532}};
    for (const auto& c : cases)
        for (const Shape& s : shapes) {
            // Names the case and the window shape in any failure, since the same checks run for
            // every combination.
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(s.w) + "x" + std::to_string(s.h));
            Screen::SetSize(s.w, s.h);
            for (size_t i = 0; i < c.shown.size(); ++i) {
                auto a = UILayout::ScreenRectOf(Find(c.shown[i]));
                ASSERT_TRUE(a) << c.shown[i];
                // All four edges must lie inside the window; touching the border is allowed. The
                // first test checks only for overlap, so an element pushed off the screen is
                // caught here.
                EXPECT_TRUE(a->x >= 0 && a->y >= 0 && a->x + a->width <= s.w && a->y + a->height <= s.h)
                    << c.shown[i] << " on screen";
                // Only later elements are compared, as the earlier pairs were covered when i stood
                // on them.
                for (size_t j = i + 1; j < c.shown.size(); ++j) {
                    auto b = UILayout::ScreenRectOf(Find(c.shown[j]));
                    ASSERT_TRUE(b) << c.shown[j];
                    EXPECT_FALSE(Overlap(*a, *b)) << c.shown[i] << " and " << c.shown[j];
                }
            }
        }
}

}  // namespace
}  // namespace bm::test
