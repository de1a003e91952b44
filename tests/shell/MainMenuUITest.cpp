// The main menu: the opening counter, the panels each button switches, the two store addresses.
#include "../support/HeadlessTest.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/time/Time.h"
#include "shell/MainMenuUI.h"

namespace bm::test {
namespace {

// Opens a small menu scene and checks the opening counter, the panel switching and the addresses
// opened. Open loads kMenu, with the mediator object added on request, and runs one frame in which
// the menu starts. The tests press buttons by calling the handlers and read the outcome from the
// active panels, the log, the store or the service record. Rate is not marked inactive in the
// scene, so finding it hidden after Open shows that the menu hid it.
constexpr const char* kMenu = R"({"scene": "MainMenu", "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Menu"}, {"name": "Levels", "active": false}, {"name": "Help", "active": false},
      {"name": "Exit", "active": false}, {"name": "Rate"}]},
    {"name": "UI", "components": [{"type": "MainMenuUI", "BtnClickClip": "click",
      "MainMenu": {"ref": "Canvas/Menu"}, "panelLevel": {"ref": "Canvas/Levels"},
      "helpScreen": {"ref": "Canvas/Help"}, "exit_Panel": {"ref": "Canvas/Exit"},
      "rate_Us_Panel": {"ref": "Canvas/Rate"}}]}]})";

// Continues kMenu's object list: it begins with the comma and closes the list and the scene
// itself, so it is not valid JSON alone.
constexpr const char* kMediator = R"(,
    {"name": "Sdk", "components": [{"type": "KorvoSdk", "gpMoreFunURL": "https://more.example.invalid/games"}]}]})";

class MainMenuUITest : public HeadlessTest {
protected:
    void Open(bool withMediator = false) {
        std::string scene = kMenu;
        // Cuts the last two characters of kMenu, the brackets closing its list and scene. White
        // space added at the end of kMenu would break the splice.
        if (withMediator) scene = scene.substr(0, scene.size() - 2) + kMediator;
        ASSERT_NE(LoadScene(scene), nullptr);
        Step();
    }
    MainMenuUI* Menu() { return Find("UI")->Find<MainMenuUI>(); }
    std::string Shown() {
        std::string s;
        // The order here fixes the order in the result, so the menu with the exit panel over it
        // reads "Menu Exit".
        for (const char* p : {"Menu", "Levels", "Help", "Exit", "Rate"})
            if (Find(std::string("Canvas/") + p)->active()) s += std::string(s.empty() ? "" : " ") + p;
        return s;
    }
    static int CountLine(const std::string& text) {
        int n = 0;
        // Whole messages are compared, so a search for 7 does not count a line saying 17.
        for (auto& l : Log::Lines()) n += l.message == text;
        return n;
    }
};

TEST_F(MainMenuUITest, EachOpeningCountsOnceAndEveryEighthNotesRateUs) {
    struct Case {
        int stored;  // -1: fresh installation
        int logged;
        bool rateus;
    };
    // A fresh installation counts as if 1 were stored, so its first opening gives 2. The note
    // comes when the new count is a multiple of eight: 7 becomes 8 and notes it, 8 becomes 9 and
    // does not.
    for (Case c : {Case{-1, 2, false}, Case{6, 7, false}, Case{7, 8, true}, Case{8, 9, false}, Case{15, 16, true},
                   Case{23, 24, true},
                   // The count saturates at the largest stored value instead of wrapping round.
                   Case{2147483646, 2147483647, false}, Case{2147483647, 2147483647, false}}) {
        Store::Instance().DeleteAll();
        Log::Clear();
        if (c.stored >= 0) Store::Instance().SetInt("rateUs", c.stored);
        Open();
        EXPECT_EQ(Store::Instance().GetInt("rateUs"), c.logged) << c.stored;
        EXPECT_FALSE(Store::Instance().HasUnsavedChanges()) << "saved at once";
        EXPECT_EQ(CountLine(std::to_string(c.logged)), 1) << c.stored;
        EXPECT_EQ(CountLine("in rateus"), c.rateus ? 1 : 0) << c.stored;
        EXPECT_FALSE(Find("Canvas/Rate")->active()) << "the counter never opens the panel";
    }
}

TEST_F(MainMenuUITest, OpeningUndoesAPauseLeftByALevel) {
    Time::timeScale = 0;
    AudioSystem::SetPaused(true);
    Open();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(AudioSystem::IsPaused());
}

TEST_F(MainMenuUITest, ButtonsSwitchThePanelsAndClick) {
    Open();
    EXPECT_EQ(Shown(), "Menu");
    struct Step {
        void (MainMenuUI::*press)();
        const char* shown;
    };
    // The presses build on one another: help replaces the menu, back restores it, exit opens over
    // it. Reordering them changes the expected panels.
    const Step steps[] = {
        {&MainMenuUI::btn_help, "Help"},    {&MainMenuUI::btn_help_Back, "Menu"}, {&MainMenuUI::btn_Exit, "Menu Exit"},
        {&MainMenuUI::btn_Exit_No, "Menu"}, {&MainMenuUI::btn_Play, "Levels"},
    };
    SoundSource* click = Find("UI")->Find<SoundSource>();
    ASSERT_NE(click, nullptr);
    for (const Step& s : steps) {
        // Stopped first, so that a sound playing below comes from this press and not from the one
        // before.
        click->Stop();
        (Menu()->*s.press)();
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_TRUE(click->isPlaying());
        EXPECT_EQ(click->clip.name, "click");
    }
    EXPECT_FALSE(FrameLoop::Get().QuitRequested());
    Menu()->btn_Exit_Yes();
    EXPECT_TRUE(FrameLoop::Get().QuitRequested());
}

TEST_F(MainMenuUITest, RateNowOpensTheRatingAddressThenReturnsToTheMenu) {
    ServiceLog::Clear();
    // Settings outlive the test, so the destructor puts them back even when a failed ASSERT
    // returns early. It has to be made before Settings::Set, because it saves the values on
    // construction.
    struct Restore {
        Json saved = Settings::All();
        ~Restore() { Settings::Set(saved); }
    } restore;
    Settings::Set(Json{{"storeWebHost", "https://play.example.invalid"}, {"packageId", "com.example.zoo"}});
    Open(true);
    Find("Canvas/Rate")->SetActive(true);  // the scene's rate button opens it
    Find("Canvas/Menu")->SetActive(false);
    Menu()->btn_rate_Now();
    EXPECT_EQ(Shown(), "Menu");
    Menu()->btn_More_Fun();
    auto opened = ServiceLog::All()["opened"];
    // Asserted rather than expected, because the next lines index both entries.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["url"], "https://play.example.invalid/store/apps/details?id=com.example.zoo");
    EXPECT_EQ(opened[1]["url"], "https://more.example.invalid/games");

    Find("Canvas/Rate")->SetActive(true);
    Menu()->btn_rate_Later();
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_EQ(ServiceLog::All()["opened"].size(), 2u) << "later opens nothing";
}

}  // namespace
}  // namespace bm::test
