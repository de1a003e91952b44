#include "shell/SplashScene.h"

#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"

namespace bm {

void SplashScene::Bind(TypeBuilder<SplashScene>&) {}

void SplashScene::Started() {
    // The indicator covers the wait for the menu and goes once the menu is there.
    Device::ShowBusyIndicator("MainMenu");
    StartRoutine(OpenMenu());
}

Routine SplashScene::OpenMenu() {
    co_await WaitSeconds{3};
    SceneManager::Get().LoadScene("MainMenu");
}

}  // namespace bm
