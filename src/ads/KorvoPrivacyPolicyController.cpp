/*
 * Holds the app at a consent panel until a flag in the store says the player has agreed. Created
 * builds the policy link, then Started checks the flag: a stored 1 hides the panel and moves on at
 * once, and anything else leaves it waiting for a button. Started and the Continue button share
 * LoadNextScene, which works out the scene to load.
 */
#include "ads/KorvoPrivacyPolicyController.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"

namespace bm {

void KorvoPrivacyPolicyController::Bind(TypeBuilder<KorvoPrivacyPolicyController>& t) {
    STATE(t, PrivacyPolicyLink);
    CALL(t, OnClickContinueButton);
    CALL(t, OnClickQuitButton);
    CALL(t, OnClickPrivayButton);
}

std::string KorvoPrivacyPolicyController::PolicyLinkFor(const std::string& webHost) {
    return Device::JoinURL(webHost, kPolicyPage);
}

void KorvoPrivacyPolicyController::Created() { PrivacyPolicyLink = PolicyLinkFor(Settings::String("/webHost")); }

void KorvoPrivacyPolicyController::Started() {
    // The default of 0 makes a missing key count as not agreed, so the panel stays up on a first
    // launch.
    if (Store::Instance().GetInt(kPolicyAgreedKey, 0) == 1) {
        gameObject()->SetActive(false);
        LoadNextScene();
    }
}

void KorvoPrivacyPolicyController::LoadNextScene() {
    SceneManager& scenes = SceneManager::Get();
    int index = scenes.CurrentIndex();
    // A copy of the consent scene read from another file is outside the build order; it still
    // stands in the place its name has there.
    if (index < 0 && scenes.ActiveScene()) index = scenes.BuildIndexOf(scenes.ActiveScene()->name());
    // Still negative means that neither lookup found a place. Going on with -1 would ask for scene
    // -1 + 1 = 0.
    if (index < 0) {
        Log::Error("KorvoPrivacyPolicyController: the consent scene is not in the build order, so no scene follows it");
        return;
    }
    scenes.LoadScene(index + 1);
}

void KorvoPrivacyPolicyController::OnClickContinueButton() {
    LoadNextScene();
    Store::Instance().SetInt(kPolicyAgreedKey, 1);
    Store::Instance().Save();
    gameObject()->SetActive(false);
}

void KorvoPrivacyPolicyController::OnClickQuitButton() { Device::Quit(); }

void KorvoPrivacyPolicyController::OnClickPrivayButton() { Device::OpenAddress(PrivacyPolicyLink); }

}  // namespace bm
