#include "RegisterGameTypes.h"

#include "ads/KorvoPrivacyPolicyController.h"
#include "shell/DialougeBase.h"
#include "shell/DialougeSystem.h"
#include "shell/DontDestroyOnLoad.h"
#include "shell/KorvoAutoType.h"
#include "shell/LoadingScene.h"
#include "shell/SplashScene.h"
#include "shell/StayAwake.h"
#include "platform/core/Reflect.h"

namespace bm {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Scene flow, menus and dialogues.
    TypeRegistry::Register<SplashScene>("SplashScene");
    TypeRegistry::Register<LoadingScene>("LoadingScene");
    TypeRegistry::Register<StayAwake>("StayAwake");
    TypeRegistry::Register<DontDestroyOnLoad>("DontDestroyOnLoad");
    TypeRegistry::Register<DialougeBase>("DialougeBase");
    TypeRegistry::Register<DialougeSystem, DialougeBase>("DialougeSystem");
    TypeRegistry::Register<KorvoAutoType>("KorvoAutoType");
    // Consent.
    TypeRegistry::Register<KorvoPrivacyPolicyController>("KorvoPrivacyPolicyController");
}

}  // namespace bm
