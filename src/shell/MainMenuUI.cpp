/*
 * Drives the main menu by switching whole panels on and off. Started resets pause and time scale,
 * counts the opening and adds the click sound source that the button handlers play through. The
 * handlers share Show for panels and Open for web addresses, and both turn a missing panel or
 * address into a warning instead of stopping the handler.
 */
#include "shell/MainMenuUI.h"

#include <cstdint>
#include <limits>

#include "ads/KorvoSdk.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/time/Time.h"
#include "shell/Preferences.h"

namespace bm {

void MainMenuUI::Bind(TypeBuilder<MainMenuUI>& t) {
    FIELD(t, BtnClickClip);
    STATE(t, srcBtnClick);
    FIELD(t, MainMenu);
    FIELD(t, panelLevel);
    FIELD(t, helpScreen);
    FIELD(t, exit_Panel);
    FIELD(t, rate_Us_Panel);
    CALL(t, btn_Play);
    CALL(t, btn_help);
    CALL(t, btn_help_Back);
    CALL(t, btn_More_Fun);
    CALL(t, btn_rate_Now);
    CALL(t, btn_rate_Later);
    CALL(t, btn_Exit);
    CALL(t, btn_Exit_Yes);
    CALL(t, btn_Exit_No);
    CALL(t, PlaySound);
}

void MainMenuUI::Started() {
    // The source exists only from here on; a click handled earlier gets a warning from PlaySound
    // and no sound, but still does its work.
    srcBtnClick = Ref<SoundSource>(gameObject()->Add<SoundSource>());
    Show(rate_Us_Panel, false, "rate_Us_Panel");
    // A level may have left the game paused.
    AudioSystem::SetPaused(false);
    Time::timeScale = 1;
    Preferences& prefs = Preferences::Instance();
    // The count stops at the largest stored value rather than wrapping round to a negative one.
    const std::int32_t openings = prefs.RateUs();
    prefs.SetRateUs(openings < std::numeric_limits<std::int32_t>::max() ? openings + 1 : openings);  // saved at once
    // The count is read back after the increase, so this opening is included: a stored 7 becomes 8
    // and passes the test for multiples of 8 below.
    Log::Info(std::to_string(prefs.RateUs()));
    // Only noted: the rate-us panel opens through the scene's own rate button.
    if (prefs.RateUs() % 8 == 0) Log::Info("in rateus");
}

// `name` serves only the warning. An unset panel is reported and skipped, so a caller's other
// panel still switches.
void MainMenuUI::Show(const Ref<GameObject>& panel, bool active, const char* name) {
    if (panel)
        panel->SetActive(active);
    else
        Log::Warning(std::string("MainMenuUI: ") + name + " is not set");
}

// `what` names the address in the warning; an empty address never reaches the device.
void MainMenuUI::Open(const std::string& url, const char* what) {
    if (url.empty()) {
        Log::Warning(std::string("MainMenuUI: the ") + what + " address is empty");
        return;
    }
    Device::OpenAddress(url);
}

void MainMenuUI::btn_Play() {
    PlaySound();
    Show(MainMenu, false, "MainMenu");
    Show(panelLevel, true, "panelLevel");
}

void MainMenuUI::btn_help() {
    PlaySound();
    Show(MainMenu, false, "MainMenu");
    Show(helpScreen, true, "helpScreen");
}

void MainMenuUI::btn_help_Back() {
    PlaySound();
    Show(MainMenu, true, "MainMenu");
    Show(helpScreen, false, "helpScreen");
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    // The address is asked for at each click, so the mediator has to exist only by then, not when
    // the menu starts.
    Ref<KorvoSdk> sdk = KorvoSdk::Instance();
    if (!sdk) {
        Log::Warning("MainMenuUI: no ad mediator to ask for the more-games address");
        return;
    }
    Open(sdk->MoreFunURL(), "more-games");
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    if (Ref<KorvoSdk> sdk = KorvoSdk::Instance())
        Open(sdk->RateUsURL(), "rating");
    else
        Log::Warning("MainMenuUI: no ad mediator to ask for the rating address");
    // This runs whether or not an address was opened, so the player gets back to the menu even
    // without a mediator.
    Show(rate_Us_Panel, false, "rate_Us_Panel");
    Show(MainMenu, true, "MainMenu");
}

void MainMenuUI::btn_rate_Later() {
    PlaySound();
    Show(MainMenu, true, "MainMenu");
    Show(rate_Us_Panel, false, "rate_Us_Panel");
}

// The main menu is left active behind the exit panel, unlike in btn_Play and btn_help, which hide
// it.
void MainMenuUI::btn_Exit() {
    PlaySound();
    Show(exit_Panel, true, "exit_Panel");
}

void MainMenuUI::btn_Exit_Yes() {
    PlaySound();
    Device::Quit();
}

void MainMenuUI::btn_Exit_No() {
    PlaySound();
    Show(exit_Panel, false, "exit_Panel");
    // btn_Exit does not hide the menu, so this matters only if something else has switched it off
    // meanwhile.
    Show(MainMenu, true, "MainMenu");
}

void MainMenuUI::PlaySound() {
    if (!srcBtnClick) {
        Log::Warning("MainMenuUI: no click sound source yet");
        return;
    }
    // The clip is assigned at every click, so a changed BtnClickClip is heard from the next one
    // on.
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

}  // namespace bm
