/*
 * Runs the level-choice screen, from locking the buttons to leaving for the loading scene. Started
 * prepares the screen and calls LockLevels once, so an unlock stored later does not show until the
 * screen starts again. Choosing a level passes its number on through Preferences rather than
 * through the scene load.
 */
#include "shell/LevelSelection.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "shell/Preferences.h"

namespace bm {

void LevelSelection::Bind(TypeBuilder<LevelSelection>& t) {
    FIELD(t, BtnClickClip);
    STATE(t, srcBtnClick);
    FIELD(t, pleaseWait);
    FIELD(t, mainMenu);
    FIELD(t, levelSelection);
    FIELD(t, levels);
    CALL(t, btnSelectLevel);
    CALL(t, btn_back);
    CALL(t, startDialog);
    CALL(t, PlaySound);
}

void LevelSelection::Started() {
    srcBtnClick = Ref<SoundSource>(gameObject()->Add<SoundSource>());
    // The time scale is global, so a value left by a paused level could otherwise still apply
    // here.
    Time::timeScale = 1;
    if (pleaseWait)
        pleaseWait->SetActive(false);
    else
        Log::Warning("LevelSelection: pleaseWait is not set");
    LockLevels();
}

void LevelSelection::LockLevels() {
    const int unlocked = Preferences::Instance().LevelUnlock();
    for (size_t i = 0; i < levels.size(); ++i) {
        Button* button = levels[i].Get();
        if (!button) {
            Log::Warning("LevelSelection: level button " + std::to_string(i + 1) + " is not set");
            continue;
        }
        // Index i is level i + 1. With 3 unlocked, indexes 0 to 2 are open and index 3 is the
        // first locked one; with 0 unlocked, every button is locked.
        const bool locked = static_cast<int>(i) > unlocked - 1;
        button->clickable = !locked;
        // `clickable` is already set at this point, so a button without a lock image is still
        // locked or opened correctly.
        if (GameObject* lockImage = button->gameObject()->Child(0))
            lockImage->SetActive(locked);
        else
            Log::Warning("LevelSelection: level button " + std::to_string(i + 1) + " has no lock image");
    }
}

void LevelSelection::btnSelectLevel(int levelNum) {
    // The busy indicator and the cover are requested before the scene load, so they are in place
    // for the wait.
    startDialog();
    if (pleaseWait) pleaseWait->SetActive(true);
    Preferences::Instance().SetLevel(levelNum);  // saved at once; the level scene reads it back
    SceneManager::Get().LoadScene("LoadingScene");
}

// Each panel is checked on its own, so one that is unset does not keep the other from switching.
void LevelSelection::btn_back() {
    if (mainMenu) mainMenu->SetActive(true);
    if (levelSelection) levelSelection->SetActive(false);
}

// Level selection always leads to the loading scene, which has bars of its own: the indicator
// covers the wait for it and goes once it is there.
void LevelSelection::startDialog() { Device::ShowBusyIndicator("LoadingScene"); }

void LevelSelection::PlaySound() {}

}  // namespace bm
