#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/AdMob.h"
#include "ads/AdNetwork.h"
#include "ads/AdSequence.h"
#include "ads/BannerSize.h"
#include "platform/core/Component.h"
#include "platform/services/AdService.h"

namespace bm {

class CrossPromo;
class FBInterstitialAd;
class FBRewardedVideoAd;
class RewardButton;

/// The ad mediator: prepares every configured ad network at start-up and runs ad breaks that walk
/// a configured sequence of networks and show the first one with an ad ready. It lives on an
/// object of an opening scene and survives every scene change; a later copy destroys itself.
class KorvoSdk : public Component {
public:
    static void Bind(TypeBuilder<KorvoSdk>& t);

    /// The registered mediator; when none is registered, the first one found in the loaded scenes
    /// (kept across scene changes from then on). Null when there is none.
    static Ref<KorvoSdk> Instance();
    /// Instance() for callers that can do without ads: null when there is no mediator (a run
    /// started at a later scene skips the opening scene that creates it); the first call without
    /// one says so once, at info level.
    static KorvoSdk* Available();

    std::vector<AdSequence> adSequences;  ///< index = sequence id of ShowSequence
    bool admobBanner = false;             ///< request the banner at start-up
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    AdPosition admobBannerPosition = AdPosition::Top;

    // Google Play set.
    std::string gpMoreFunURL;  ///< address of the more-games button
    std::string gpAdmobAppID, gpAdmobBannerID, gpAdmobInterstitialID, gpAdmobRewardedID;
    std::string gpOstrelAdsID;  ///< game id of the engine vendor's ad service
    std::string gpFbInterstitialID, gpFbRewardedID;
    // App Store set (read by the iOS build only).
    std::string aSMoreFunURL, aSRateUsURL, aSAdmobAppID, aSAdmobBannerID, aSAdmobInterstitialID, aSAdmobRewardedID;
    std::string aSOstrelAdsID, aSFbInterstitialID, aSFbRewardedID;

    Ref<GameObject> KorvoCrossPromo;           ///< cross-promotion template copied at start-up
    Ref<FBInterstitialAd> fbInterstitialAd;    ///< Audience Network interstitial adapter
    Ref<FBRewardedVideoAd> fbRewardedVideoAd;  ///< Audience Network rewarded-video adapter
    AdSequence RewPriority;                    ///< rewarded networks prepared at start-up

    void Created() override;
    void Started() override;
    /// Offers the rewarded video to the reward buttons as soon as one is ready.
    void Frame() override;

    /// Runs one ad break on adSequences[sequenceId].
    void ShowSequence(int sequenceId);
    /// Tries one network now; true ends the ad break.
    bool showAdNetwork(AdNetwork currNetwork);
    bool ShowAdmobInterstitial();
    bool ShowAdmobRewardedVideo();
    bool showKorvoInterstitial();
    bool ShowOstrelAd();
    bool ShowOstrelRewardedAd();
    bool ShowFbInterstitial();
    bool ShowFbRewardedVideo();
    /// Shows a rewarded video for the button that asked: AdMob first, then the vendor's video.
    bool showRewPriority(RewardButton* rewardCaller);
    /// Whether a rewarded video can be offered now.
    bool isRewAvailable();
    /// Result of the vendor's rewarded video (Failed 0, Skipped 1, Finished 2).
    void HandleShowResult(int result);
    /// The reward hand-off of every rewarded network.
    void rewardedCompletedSuccessfulyGiveReward();
    /// Gathers the reward buttons of the loaded scenes.
    void FindRewardedButtons();

    void initialize();
    void initAdNetwork(AdNetwork adNetwork);
    void initRewPriority();
    void initializeAdmobBanner();
    void initializeAdmobInterstitial();
    void initializeAdmobRewardedVideo();
    void initializeOstrelAds();
    void initializeFbInterstitial();
    void initializeFbRewarded();
    void DelayedAdmobInterstitialReload();
    void DelayedFbInterstitialReload();
    void DelayedFbRewardedReload();

    /// Shows the banner requested at start-up; never creates one.
    void ShowBanner();
    void HideBanner();
    /// Analytics events of a screen, a completed level and a failed level.
    void LogScreen(const std::string& title);
    void LogLevelUp(int levelNo);
    void LogLevelFail(int levelNo);

    /// The more-games address.
    std::string MoreFunURL();
    /// This app's page in the store.
    std::string RateUsURL();

private:
    static inline Ref<KorvoSdk> _instance;
    static inline bool absenceTold = false;  ///< Available() said there is no mediator

    bool initialized = false;
    bool initFB = false;
    std::string bundleIdentifier;
    std::string gpRateUsURL;
    std::string moreFunURL, rateUsURL, admobAppID, admobBannerID, admobInterstitialID, admobRewardedID;
    std::string ostrelAdsID, fbInterstitialID, fbRewardedID;
    bool initAdmobBanner = false, initAdmobInterstitial = false, initAdmobRewarded = false;
    Ref<CrossPromo> crossPromo;
    std::unique_ptr<AdMob> adMob = std::make_unique<AdMob>();
    AdNetwork currNetwork = AdNetwork::EMPTY;
    std::vector<Ref<RewardButton>> rewardButtons;  ///< the reward buttons gathered
    bool checkAgain = false;                       ///< the buttons are shown as available
    Ref<RewardButton> rewardCallerReference;       ///< the button that asked last
};

}  // namespace bm
