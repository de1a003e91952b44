// Level selection: locks from the unlocked level, the chosen level stored, the loading scene next.
#include "../support/HeadlessTest.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/device/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "shell/LevelSelection.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// Builds menu scenes in JSON and checks locking, choosing and leaving on them. MenuWithLevels
// writes n level buttons with a lock each, and Open loads that scene and runs one frame, in which
// LevelSelection starts and sets the locks. What the store should hold must therefore be in place
// before Open. The tests then call the button handlers directly and read the panels, the store and
// the active scene.
std::string MenuWithLevels(int n) {
    std::string buttons, refs;
    for (int i = 1; i <= n; ++i) {
        std::string name = "Level" + std::to_string(i);
        // The comma goes before each entry but the first, since JSON allows none after the last.
        buttons += std::string(i > 1 ? "," : "") + R"({"name": ")" + name +
                   R"(", "components": [{"type": "UIRect"}, {"type": "Image"}, {"type": "Button"}], "children": [
                       {"name": "Lock", "components": [{"type": "UIRect"}, {"type": "Image"}]},
                       {"name": "Label", "components": [{"type": "UIRect"}, {"type": "Text"}]}]})";
        // These references fill the levels list in the same order as the buttons, so the entry at
        // index i - 1 is level i.
        refs += std::string(i > 1 ? "," : "") + R"({"ref": "Canvas/Levels/)" + name + R"(", "component": "Button"})";
    }
    return R"({"scene": "MainMenu", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Menu", "active": false},
          {"name": "Levels", "components": [{"type": "UIRect"}], "children": [)" +
           buttons + R"(]},
          {"name": "Wait", "components": [{"type": "UIRect"}, {"type": "Image"}]}]},
        {"name": "Select", "components": [{"type": "LevelSelection", "BtnClickClip": "click",
          "pleaseWait": {"ref": "Canvas/Wait"}, "mainMenu": {"ref": "Canvas/Menu"},
          "levelSelection": {"ref": "Canvas/Levels"}, "levels": [)" +
           refs + R"(]}]}]})";
}

class LevelSelectionTest : public HeadlessTest {
protected:
    void Open(int levels) {
        ASSERT_NE(LoadScene(MenuWithLevels(levels)), nullptr);
        Step();
    }
    Button* LevelButton(int i) { return Find("Canvas/Levels/Level" + std::to_string(i))->Find<Button>(); }
    bool LockShown(int i) { return Find("Canvas/Levels/Level" + std::to_string(i) + "/Lock")->active(); }
    LevelSelection* Selection() { return Find("Select")->Find<LevelSelection>(); }
};

TEST_F(LevelSelectionTest, LevelsUpToTheUnlockedOneAreOpenTheOthersLocked) {
    struct Case {
        int levelUnlock;  // -1: nothing stored yet
        int open;
    };
    // Nothing stored opens level 1, while a stored 0 opens none. A number above the button count,
    // 9 for 5 buttons, opens all five.
    for (Case c : {Case{-1, 1}, Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{9, 5}, Case{0, 0}}) {
        // Clears what the pass before stored, so that leaving the key unset really means nothing
        // is stored.
        Store::Instance().DeleteAll();
        if (c.levelUnlock >= 0) Store::Instance().SetInt("levelUnlock", c.levelUnlock);
        Open(5);
        for (int i = 1; i <= 5; ++i) {
            // With 3 unlocked, buttons 1 to 3 are clickable and show no lock, while 4 and 5 are
            // the reverse.
            EXPECT_EQ(LevelButton(i)->clickable, i <= c.open) << "unlock " << c.levelUnlock << " button " << i;
            EXPECT_EQ(LockShown(i), i > c.open) << "unlock " << c.levelUnlock << " lock " << i;
        }
    }
}

TEST_F(LevelSelectionTest, StartHidesTheWaitingCoverAndRunsTime) {
    Time::timeScale = 0;
    Open(2);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Find("Canvas/Wait")->active());
    EXPECT_NE(Find("Select")->Find<SoundSource>(), nullptr) << "its click source is added at start";
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItShowsTheCoverAndOpensTheLoadingScene) {
    // LoadingScene is not part of the generated menu; the build order is loaded so that it can be
    // opened by name.
    SceneManager::Get().LoadBuildOrder();
    Open(3);
    Selection()->btnSelectLevel(2);
    // The cover is checked before the next frame, which replaces this scene and its objects.
    EXPECT_TRUE(Find("Canvas/Wait")->active());
    EXPECT_TRUE(Device::BusyIndicatorShown());
    EXPECT_EQ(Store::Instance().GetInt("level"), 2);
    EXPECT_FALSE(Store::Instance().HasUnsavedChanges()) << "saved at once";
    Step();
    EXPECT_EQ(SceneManager::Get().ActiveScene()->name(), "LoadingScene");
}

TEST_F(LevelSelectionTest, BackReturnsToTheMainMenu) {
    Open(1);
    Selection()->btn_back();
    EXPECT_TRUE(Find("Canvas/Menu")->active());
    EXPECT_FALSE(Find("Canvas/Levels")->active());
}

TEST_F(LevelSelectionTest, ButtonWithoutALockImageIsReportedAndTheOthersStillLock) {
    // Three entries: a button without a Lock child, an empty one and a complete one. Messages
    // count from 1, and the empty entry keeps its place, so Two is level 3 and stays locked, as
    // this test stores no unlocked level.
    ASSERT_NE(LoadScene(R"({"scene": "M", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Bare", "components": [{"type": "UIRect"}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "Two", "components": [{"type": "UIRect"}, {"type": "Image"}, {"type": "Button"}],
           "children": [{"name": "Lock"}]}]},
        {"name": "Select", "components": [{"type": "LevelSelection",
          "levels": [{"ref": "Canvas/Bare"}, null, {"ref": "Canvas/Two"}]}]}]})"),
              nullptr);
    Step();
    EXPECT_TRUE(Log::Contains("level button 1 has no lock image"));
    EXPECT_TRUE(Log::Contains("level button 2 is not set"));
    EXPECT_FALSE(Find("Canvas/Two")->Find<Button>()->clickable);
    EXPECT_TRUE(Find("Canvas/Two/Lock")->active());
}

}  // namespace
}  // namespace bm::test
