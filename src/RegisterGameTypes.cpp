#include "RegisterGameTypes.h"

#include "ads/CrossPromo.h"
#include "ads/FBInterstitialAd.h"
#include "ads/FBRewardedVideoAd.h"
#include "ads/KorvoPrivacyPolicyController.h"
#include "ads/KorvoSdk.h"
#include "ads/KorvoServerAds.h"
#include "ads/PromoIcon2.h"
#include "ads/RewardButton.h"
#include "ads/AdScreen.h"
#include "ads/FBNativeAd.h"
#include "analytics/MyGameAnalytis.h"
#include "analytics/My_Game_Analytics.h"
#include "machines/ExcavatorControl.h"
#include "missions/Mission1AI.h"
#include "missions/Mission3AI.h"
#include "missions/Mission4AI.h"
#include "missions/Mission6AI.h"
#include "missions/MissionAI.h"
#include "missions/OnCollisionAction.h"
#include "missions/OnTriggerAction.h"
#include "missions/TriggerCollisionManager.h"
#include "platform/core/Reflect.h"
#include "shell/DialougeBase.h"
#include "shell/DialougeSystem.h"
#include "shell/DialougeSystem3D.h"
#include "shell/DontDestroyOnLoad.h"
#include "shell/GameManager.h"
#include "shell/KorvoAutoType.h"
#include "shell/LevelManager.h"
#include "shell/LevelSelection.h"
#include "shell/LoadingScene.h"
#include "shell/MainMenuUI.h"
#include "shell/SplashScene.h"
#include "shell/StayAwake.h"
#include "tasks/PlacingPalet.h"

namespace bm {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Level play and missions.
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<LevelManager>("LevelManager");
    TypeRegistry::Register<MissionAI>("MissionAI");
    TypeRegistry::Register<OnTriggerAction>("OnTriggerAction");
    TypeRegistry::Register<OnCollisionAction>("OnCollisionAction");
    TypeRegistry::Register<TriggerCollisionManager>("TriggerCollisionManager");
    // Level mission scripts and the construction tasks that report to them.
    TypeRegistry::Register<Mission1AI>("Mission1AI");
    TypeRegistry::Register<Mission3AI>("Mission3AI");
    TypeRegistry::Register<Mission4AI>("Mission4AI");
    TypeRegistry::Register<Mission6AI>("Mission6AI");
    TypeRegistry::Register<PlacingPalet>("PlacingPalet");
    // Machines.
    TypeRegistry::Register<ExcavatorControl>("ExcavatorControl");
    // Ad mediator and analytics reporter.
    TypeRegistry::Register<KorvoSdk>("KorvoSdk");
    TypeRegistry::Register<CrossPromo>("CrossPromo");
    TypeRegistry::Register<KorvoServerAds>("KorvoServerAds");
    TypeRegistry::Register<PromoIcon2>("PromoIcon2");
    TypeRegistry::Register<FBInterstitialAd>("FBInterstitialAd");
    TypeRegistry::Register<FBRewardedVideoAd>("FBRewardedVideoAd");
    TypeRegistry::Register<RewardButton>("RewardButton");
    TypeRegistry::Register<AdScreen>("AdScreen");
    TypeRegistry::Register<FBNativeAd>("FBNativeAd");
    TypeRegistry::Register<My_Game_Analytics>("My_Game_Analytics");
    TypeRegistry::Register<MyGameAnalytis>("MyGameAnalytis");
    // Scene flow, menus and dialogues.
    TypeRegistry::Register<SplashScene>("SplashScene");
    TypeRegistry::Register<LevelSelection>("LevelSelection");
    TypeRegistry::Register<LoadingScene>("LoadingScene");
    TypeRegistry::Register<MainMenuUI>("MainMenuUI");
    TypeRegistry::Register<StayAwake>("StayAwake");
    TypeRegistry::Register<DontDestroyOnLoad>("DontDestroyOnLoad");
    TypeRegistry::Register<DialougeBase>("DialougeBase");
    TypeRegistry::Register<DialougeSystem, DialougeBase>("DialougeSystem");
    TypeRegistry::Register<DialougeSystem3D, DialougeBase>("DialougeSystem3D");
    TypeRegistry::Register<KorvoAutoType>("KorvoAutoType");
    // Consent.
    TypeRegistry::Register<KorvoPrivacyPolicyController>("KorvoPrivacyPolicyController");
}

}  // namespace bm
