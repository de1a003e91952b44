/*
 * Ties component classes to the names that data uses for them. One function makes an explicit
 * TypeRegistry::Register call for each class, passing the C++ type as a template argument and the
 * class's own name as a string, then finishes with PlayerControl::Install. The order matters to a
 * reader in one respect: where a call has a second type argument, that second type has its own
 * entry earlier in the list. Adding a component class therefore takes two edits here, its header
 * among the includes and its entry in the function body.
 */
#include "RegisterGameTypes.h"

#include "ads/AdScreen.h"
#include "ads/CrossPromo.h"
#include "ads/FBInterstitialAd.h"
#include "ads/FBNativeAd.h"
#include "ads/FBRewardedVideoAd.h"
#include "ads/FullScreenAd.h"
#include "ads/KorvoPrivacyPolicyController.h"
#include "ads/KorvoSdk.h"
#include "ads/KorvoServerAds.h"
#include "ads/PromoIcon2.h"
#include "ads/RewardButton.h"
#include "analytics/MyGameAnalytis.h"
#include "analytics/My_Game_Analytics.h"
#include "machines/AnimalsAnimator_SWS.h"
#include "machines/BackOnRoute.h"
#include "machines/CranController.h"
#include "machines/CraneCamera.h"
#include "machines/ExcavatorBeltMoving.h"
#include "machines/ExcavatorControl.h"
#include "machines/ExcavatorHand.h"
#include "machines/ExcavatorHandDigging.h"
#include "machines/Fix_Angle.h"
#include "machines/HookPick.h"
#include "machines/JointPace.h"
#include "machines/KeyHelp.h"
#include "machines/LionLevelScript.h"
#include "machines/LookAt.h"
#include "machines/MasterCube.h"
#include "machines/Mission5AI.h"
#include "machines/Mission7AI.h"
#include "machines/MobileCrane.h"
#include "machines/MotorHum.h"
#include "machines/PlayerFollower.h"
#include "machines/Ponit.h"
#include "machines/Rotate.h"
#include "machines/TrafficGenerator.h"
#include "machines/WheelMover.h"
#include "machines/WideView.h"
#include "missions/Mission1AI.h"
#include "missions/Mission3AI.h"
#include "missions/Mission4AI.h"
#include "missions/Mission6AI.h"
#include "missions/Mission8AI.h"
#include "missions/Mission9AI.h"
#include "missions/MissionAI.h"
#include "missions/OnCollisionAction.h"
#include "missions/OnTriggerAction.h"
#include "missions/TriggerCollisionManager.h"
#include "platform/core/Reflect.h"
#include "shell/ContinueReward.h"
#include "shell/CountdownWarning.h"
#include "shell/DialougeBase.h"
#include "shell/DialougeSystem.h"
#include "shell/DialougeSystem3D.h"
#include "shell/DontDestroyOnLoad.h"
#include "shell/DoubleCoinsReward.h"
#include "shell/GameManager.h"
#include "shell/HudNotice.h"
#include "shell/KorvoAutoType.h"
#include "shell/LevelCardRecords.h"
#include "shell/LevelCoins.h"
#include "shell/LevelManager.h"
#include "shell/LevelRecord.h"
#include "shell/LevelResultText.h"
#include "shell/LevelSelection.h"
#include "shell/LoadingScene.h"
#include "shell/MainMenuUI.h"
#include "shell/PlayerControl.h"
#include "shell/SaveNotice.h"
#include "shell/SplashScene.h"
#include "shell/StayAwake.h"
#include "tasks/AsphaltDropper.h"
#include "tasks/AsphaltSpreader.h"
#include "tasks/BreakingSideBarriers.h"
#include "tasks/CageConstruction.h"
#include "tasks/DragAndPlace.h"
#include "tasks/OfferedMark.h"
#include "tasks/OwnSlot.h"
#include "tasks/PaintProgress.h"
#include "tasks/PaintingBrush.h"
#include "tasks/PlacingPalet.h"
#include "tasks/Planet.h"
#include "tasks/RoadPainter.h"
#include "tasks/Vortex.h"
#include "tasks/WellConstruction.h"

namespace bm {

// Works through the list once per process and returns nothing, so a caller cannot tell a first
// call from a repeat. The guard is a plain bool with no lock: the first call has to finish before
// another thread relies on the types being there.
void RegisterGameTypes() {
    static bool done = false;
    // A first call finds done false and runs the whole body; a second finds it true and leaves
    // here. The guard covers the PlayerControl::Install call at the end as well, so calling this
    // function again neither repeats an entry nor installs that hook a second time.
    if (done) return;
    // Set before the entries rather than after them, so a call made from inside the list would
    // return at once instead of starting over. The other side of this order is that a run cut
    // short by an exception is not resumed by a later call.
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
    // Mission5AI and Mission7AI are not in this run of numbers. They stand further down, directly
    // after LionLevelScript, which both name as their second type argument.
    TypeRegistry::Register<Mission3AI>("Mission3AI");
    TypeRegistry::Register<Mission4AI>("Mission4AI");
    TypeRegistry::Register<Mission6AI>("Mission6AI");
    // Comes from tasks/, though it stands between two mission scripts; the groups follow use in
    // the game, not directories.
    TypeRegistry::Register<PlacingPalet>("PlacingPalet");
    TypeRegistry::Register<Mission8AI>("Mission8AI");
    TypeRegistry::Register<Mission9AI>("Mission9AI");
    TypeRegistry::Register<AsphaltDropper>("AsphaltDropper");
    TypeRegistry::Register<AsphaltSpreader>("AsphaltSpreader");
    TypeRegistry::Register<RoadPainter>("RoadPainter");
    TypeRegistry::Register<BreakingSideBarriers>("BreakingSideBarriers");
    // Machines.
    TypeRegistry::Register<ExcavatorControl>("ExcavatorControl");
    TypeRegistry::Register<ExcavatorHandDigging>("ExcavatorHandDigging");
    TypeRegistry::Register<ExcavatorHand>("ExcavatorHand");
    TypeRegistry::Register<ExcavatorBeltMoving>("ExcavatorBeltMoving");
    // Ad mediator and analytics reporter.
    TypeRegistry::Register<KorvoSdk>("KorvoSdk");
    TypeRegistry::Register<CrossPromo>("CrossPromo");
    // The string has to match the data letter for letter. The server document fuzz target, for
    // example, builds a scene with a component of "type": "KorvoServerAds" and then dereferences
    // the result of FindInScenes<KorvoServerAds>() without a null check, so it counts on this name
    // yielding this class.
    TypeRegistry::Register<KorvoServerAds>("KorvoServerAds");
    TypeRegistry::Register<PromoIcon2>("PromoIcon2");
    TypeRegistry::Register<FullScreenAd>("FullScreenAd");
    // The second type argument ties this class to FullScreenAd, registered just above under its
    // own name. FBRewardedVideoAd below is tied to it in the same way; keep both after
    // FullScreenAd.
    TypeRegistry::Register<FBInterstitialAd, FullScreenAd>("FBInterstitialAd");
    TypeRegistry::Register<FBRewardedVideoAd, FullScreenAd>("FBRewardedVideoAd");
    TypeRegistry::Register<RewardButton>("RewardButton");
    // More than one scene may carry this component: AdScreen::Created destroys the whole object of
    // a later one while the first is alive, and keeps the first across scene loads if its object
    // has no parent.
    TypeRegistry::Register<AdScreen>("AdScreen");
    TypeRegistry::Register<FBNativeAd>("FBNativeAd");
    // My_Game_Analytics and MyGameAnalytis are two classes with separate headers. Their strings
    // differ only in underscores and a few letters, so take care not to swap or merge them.
    TypeRegistry::Register<My_Game_Analytics>("My_Game_Analytics");
    TypeRegistry::Register<MyGameAnalytis>("MyGameAnalytis");
    // Scene flow, menus and dialogues.
    TypeRegistry::Register<SplashScene>("SplashScene");
    TypeRegistry::Register<LevelSelection>("LevelSelection");
    TypeRegistry::Register<LoadingScene>("LoadingScene");
    TypeRegistry::Register<MainMenuUI>("MainMenuUI");
    TypeRegistry::Register<StayAwake>("StayAwake");
    TypeRegistry::Register<LevelResultText>("LevelResultText");
    // Rewards and records of our own: coins, stars, best times, the Continue.
    TypeRegistry::Register<LevelCoins>("LevelCoins");
    TypeRegistry::Register<LevelRecord>("LevelRecord");
    TypeRegistry::Register<LevelCardRecords>("LevelCardRecords");
    TypeRegistry::Register<ContinueReward>("ContinueReward");
    TypeRegistry::Register<DoubleCoinsReward>("DoubleCoinsReward");
    TypeRegistry::Register<SaveNotice>("SaveNotice");
    // A component class from shell/, distinct from World::DontDestroyOnLoad, the function that
    // AdScreen::Created calls on its object.
    TypeRegistry::Register<DontDestroyOnLoad>("DontDestroyOnLoad");
    TypeRegistry::Register<DialougeBase>("DialougeBase");
    // The spelling "Dialouge" is shared by class, header and string. Changing the string alone
    // would break the match with data that uses this name.
    TypeRegistry::Register<DialougeSystem, DialougeBase>("DialougeSystem");
    TypeRegistry::Register<DialougeSystem3D, DialougeBase>("DialougeSystem3D");
    TypeRegistry::Register<KorvoAutoType>("KorvoAutoType");
    // Animals, motion helpers and traffic, the lion levels' scripts and the drag levels' tasks.
    TypeRegistry::Register<AnimalsAnimator_SWS>("AnimalsAnimator_SWS");
    TypeRegistry::Register<LionLevelScript>("LionLevelScript");
    // LionLevelScript has an entry of its own above and also serves as the second type here and
    // for Mission7AI, so it must stay in the list even if no data names it directly.
    TypeRegistry::Register<Mission5AI, LionLevelScript>("Mission5AI");
    TypeRegistry::Register<Mission7AI, LionLevelScript>("Mission7AI");
    TypeRegistry::Register<WheelMover>("WheelMover");
    TypeRegistry::Register<Rotate>("Rotate");
    TypeRegistry::Register<Fix_Angle>("Fix_Angle");
    TypeRegistry::Register<LookAt>("LookAt");
    TypeRegistry::Register<Ponit>("Ponit");
    TypeRegistry::Register<TrafficGenerator>("TrafficGenerator");
    TypeRegistry::Register<PlayerFollower>("PlayerFollower");
    TypeRegistry::Register<MasterCube>("MasterCube");
    TypeRegistry::Register<PaintingBrush>("PaintingBrush");
    TypeRegistry::Register<PaintProgress>("PaintProgress");
    TypeRegistry::Register<DragAndPlace>("DragAndPlace");
    TypeRegistry::Register<OwnSlot>("OwnSlot");
    // Machines and construction tasks.
    TypeRegistry::Register<MobileCrane>("MobileCrane");
    TypeRegistry::Register<HookPick>("HookPick");
    // "CranController" and "CraneCamera" differ in the spelling of their first word; each string
    // copies its class name as it stands.
    TypeRegistry::Register<CranController>("CranController");
    TypeRegistry::Register<CraneCamera>("CraneCamera");
    TypeRegistry::Register<WideView>("WideView");
    TypeRegistry::Register<JointPace>("JointPace");
    TypeRegistry::Register<MotorHum>("MotorHum");
    // The world round the machines: back on the route, the keys of the machines, the HUD's notice.
    TypeRegistry::Register<BackOnRoute>("BackOnRoute");
    TypeRegistry::Register<KeyHelp>("KeyHelp");
    // HudNotice and CountdownWarning live in shell/ but are listed with the world's helpers.
    // Search the whole function for a class name before adding an entry, since its group may not
    // be the one its directory suggests.
    TypeRegistry::Register<HudNotice>("HudNotice");
    TypeRegistry::Register<CountdownWarning>("CountdownWarning");
    TypeRegistry::Register<CageConstruction>("CageConstruction");
    TypeRegistry::Register<WellConstruction>("WellConstruction");
    TypeRegistry::Register<Vortex>("Vortex");
    TypeRegistry::Register<OfferedMark>("OfferedMark");
    TypeRegistry::Register<Planet>("Planet");
    // Consent.
    TypeRegistry::Register<KorvoPrivacyPolicyController>("KorvoPrivacyPolicyController");
    // Vehicles and machines ask the shell whether the player has control.
    PlayerControl::Install();
}

}  // namespace bm
