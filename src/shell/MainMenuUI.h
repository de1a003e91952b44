#pragma once
#include "platform/core/AssetRef.h"
#include "platform/core/Component.h"

namespace bm {

class SoundSource;

/// The main menu: switches between its panels, opens the more-games and rating addresses, counts
/// its openings in the saved preferences and clicks on every button.
class MainMenuUI : public Component {
public:
    static void Bind(TypeBuilder<MainMenuUI>& t);

    AssetRef BtnClickClip;          ///< the click sound
    Ref<GameObject> MainMenu;       ///< the menu panel
    Ref<GameObject> panelLevel;     ///< the level-selection panel
    Ref<GameObject> helpScreen;     ///< the help screen
    Ref<GameObject> exit_Panel;     ///< the exit question
    Ref<GameObject> rate_Us_Panel;  ///< the rate-us question

    void Started() override;

    void btn_Play();
    void btn_help();
    void btn_help_Back();
    /// Opens the ad mediator's more-games address.
    void btn_More_Fun();
    /// Opens the ad mediator's rating address and returns to the menu.
    void btn_rate_Now();
    void btn_rate_Later();
    /// Asks whether to leave; the menu stays visible underneath.
    void btn_Exit();
    /// Quits the application.
    void btn_Exit_Yes();
    void btn_Exit_No();
    /// Plays the click from the start.
    void PlaySound();

private:
    static void Show(const Ref<GameObject>& panel, bool active, const char* name);
    static void Open(const std::string& url, const char* what);

    Ref<SoundSource> srcBtnClick;  // added to the menu's object when the menu starts
};

}  // namespace bm
