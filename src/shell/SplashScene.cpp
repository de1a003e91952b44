#include "shell/SplashScene.h"

#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"

namespace bm {

void SplashScene::Bind(TypeBuilder<SplashScene>&) {}

void SplashScene::Started() {
    // Same call as LevelSelection.startDialog; nothing in the game hides it again.
    Device::ShowBusyIndicator();
    StartRoutine(OpenMenu());
}

Routine SplashScene::OpenMenu() {
    co_await WaitSeconds{3};
    SceneManager::Get().LoadScene("MainMenu");
}

}  // namespace bm
