#pragma once
#include <vector>

#include "platform/core/AssetRef.h"
#include "platform/core/Component.h"

namespace bm {

class Button;
class SoundSource;

/// The level-selection screen of the menu scene: opens the levels up to the unlocked one, stores
/// the chosen level and opens the loading scene.
class LevelSelection : public Component {
public:
    static void Bind(TypeBuilder<LevelSelection>& t);

    AssetRef BtnClickClip;            ///< click sound (not played: PlaySound does nothing)
    Ref<GameObject> pleaseWait;       ///< waiting cover shown once a level was chosen
    Ref<GameObject> mainMenu;         ///< the main-menu panel
    Ref<GameObject> levelSelection;   ///< the level-selection panel
    std::vector<Ref<Button>> levels;  ///< level buttons in level order; each one's first child is its lock image

    void Started() override;

    /// Bound to each level button with its level number: stores it and opens the loading scene.
    void btnSelectLevel(int levelNum);
    /// Back to the main menu.
    void btn_back();
    /// Shows the platform's large busy indicator until the loading scene is there.
    void startDialog();
    /// Does nothing.
    void PlaySound();

private:
    void LockLevels();

    Ref<SoundSource> srcBtnClick;  // added to the object when the screen starts
};

}  // namespace bm
