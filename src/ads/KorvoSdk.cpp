/*
 * Routes ad requests to several networks and keeps one mediator in charge of them. Created claims
 * the static _instance if it is free, and initialize then copies the ids and prepares the networks
 * named in adSequences and RewPriority. ShowSequence walks a sequence through showAdNetwork until
 * a step returns true. Rewarded videos for buttons take another path: Frame polls for a video and
 * enables the buttons, showRewPriority remembers the caller, and the reward hand-off rewards it
 * and disables the buttons again. The checkAgain flag ties the two ends of that loop together.
 */
#include "ads/KorvoSdk.h"

#include <stdexcept>

#include "ads/CrossPromo.h"
#include "ads/FBInterstitialAd.h"
#include "ads/FBRewardedVideoAd.h"
#include "ads/RewardButton.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/services/AnalyticsService.h"

namespace bm {

namespace {
// A show step that reaches an adapter the scene did not set fails like any other error of a
// network: the break logs it, reports it and goes on.
template <class T>
T& Require(const Ref<T>& ref, const char* field) {
    // ShowSequence catches this exception. Code that calls showKorvoInterstitial,
    // ShowFbInterstitial or ShowFbRewardedVideo directly has to be ready for it.
    if (!ref) throw std::runtime_error(std::string("NullReferenceException: ") + field + " is not set");
    return *ref.Get();
}
}  // namespace

void KorvoSdk::Bind(TypeBuilder<KorvoSdk>& t) {
    FIELD(t, adSequences);
    FIELD(t, admobBanner);
    FIELD(t, admobBannerSize);
    FIELD(t, admobBannerPosition);
    STATE(t, initialized);
    STATE(t, initFB);
    STATE(t, bundleIdentifier);
    FIELD(t, gpMoreFunURL);
    STATE(t, gpRateUsURL);
    FIELD(t, gpAdmobAppID);
    FIELD(t, gpAdmobBannerID);
    FIELD(t, gpAdmobInterstitialID);
    FIELD(t, gpAdmobRewardedID);
    FIELD(t, gpOstrelAdsID);
    FIELD(t, gpFbInterstitialID);
    FIELD(t, gpFbRewardedID);
    FIELD(t, aSMoreFunURL);
    FIELD(t, aSRateUsURL);
    FIELD(t, aSAdmobAppID);
    FIELD(t, aSAdmobBannerID);
    FIELD(t, aSAdmobInterstitialID);
    FIELD(t, aSAdmobRewardedID);
    FIELD(t, aSOstrelAdsID);
    FIELD(t, aSFbInterstitialID);
    FIELD(t, aSFbRewardedID);
    STATE(t, moreFunURL);
    STATE(t, rateUsURL);
    STATE(t, admobAppID);
    STATE(t, admobBannerID);
    STATE(t, admobInterstitialID);
    STATE(t, admobRewardedID);
    STATE(t, ostrelAdsID);
    STATE(t, fbInterstitialID);
    STATE(t, fbRewardedID);
    STATE(t, initAdmobBanner);
    STATE(t, initAdmobInterstitial);
    STATE(t, initAdmobRewarded);
    FIELD(t, KorvoCrossPromo);
    STATE(t, crossPromo);
    FIELD(t, fbInterstitialAd);
    FIELD(t, fbRewardedVideoAd);
    STATE(t, currNetwork);
    FIELD(t, RewPriority);
    STATE(t, rewardButtons);
    STATE(t, checkAgain);
    STATE(t, rewardCallerReference);
    CALL(t, ShowSequence);
    CALL(t, ShowAdmobInterstitial);
    CALL(t, ShowAdmobRewardedVideo);
    CALL(t, showKorvoInterstitial);
    CALL(t, ShowOstrelAd);
    CALL(t, ShowOstrelRewardedAd);
    CALL(t, ShowFbInterstitial);
    CALL(t, ShowFbRewardedVideo);
    CALL(t, HandleShowResult);
    CALL(t, rewardedCompletedSuccessfulyGiveReward);
    CALL(t, FindRewardedButtons);
    CALL(t, showRewPriority);
    CALL(t, isRewAvailable);
    CALL(t, ShowBanner);
    CALL(t, HideBanner);
    CALL(t, LogScreen);
    CALL(t, LogLevelUp);
    CALL(t, LogLevelFail);
    CALL(t, initialize);
    CALL(t, initRewPriority);
    CALL(t, initializeAdmobBanner);
    CALL(t, initializeAdmobInterstitial);
    CALL(t, initializeAdmobRewardedVideo);
    CALL(t, initializeOstrelAds);
    CALL(t, initializeFbInterstitial);
    CALL(t, initializeFbRewarded);
    // CallLater is given the three Delayed names as strings, so renaming one of these methods
    // means changing its string too; the compiler will not notice a mismatch.
    CALL(t, DelayedAdmobInterstitialReload);
    CALL(t, DelayedFbInterstitialReload);
    CALL(t, DelayedFbRewardedReload);
    CALL(t, MoreFunURL);
    CALL(t, RateUsURL);
}

Ref<KorvoSdk> KorvoSdk::Instance() {
    if (!_instance) {
        if (KorvoSdk* found = World::Get().FindInScenes<KorvoSdk>()) {
            _instance = found;
            // Only an object without a parent is marked to survive scene changes; a child depends
            // on what happens to its parent.
            if (GameObject* go = found->gameObject(); go && !go->parent()) World::Get().DontDestroyOnLoad(go);
        }
    }
    return _instance;
}

KorvoSdk* KorvoSdk::Available() {
    if (Ref<KorvoSdk> sdk = Instance()) {
        // Clearing the flag here gives one line per absence: calls that find nothing, nothing, a
        // mediator, then nothing again log on the first and the fourth.
        absenceTold = false;  // should it go again, that is news worth one more line
        return sdk.Get();
    }
    if (!absenceTold)
        Log::Info("KorvoSdk: no ad mediator is running (its opening scene was not loaded); ad breaks are skipped");
    absenceTold = true;
    return nullptr;
}

// ---- creation and initialisation ----

void KorvoSdk::Created() {
    // Both values have to be set before initialize runs, because it joins them into rateUsURL.
    bundleIdentifier = Settings::String("/packageId");
    // The store's app-details page of an app; the package identifier completes it.
    gpRateUsURL = Device::JoinURL(Settings::String("/storeWebHost"), "/store/apps/details?id=");
    if (!_instance) {
        // Registered before initialize, so that code reached from there which asks for Instance()
        // gets this object.
        _instance = this;
        initialize();
        if (!gameObject()->parent()) World::Get().DontDestroyOnLoad(gameObject());
    } else if (_instance.Get() != this) {
        // A scene loaded later brought its own copy; the first one stays in charge.
        Destroy(gameObject());
    }
}

void KorvoSdk::initialize() {
    if (initialized) return;
    // The requests and address getters read these working copies, so a change to a gp field after
    // this point has no effect on them.
    moreFunURL = gpMoreFunURL;
    // The identifier goes straight after "id=", so a package com.example.game gives an address
    // ending in "details?id=com.example.game".
    rateUsURL = gpRateUsURL + bundleIdentifier;
    admobAppID = gpAdmobAppID;
    admobBannerID = gpAdmobBannerID;
    admobInterstitialID = gpAdmobInterstitialID;
    admobRewardedID = gpAdmobRewardedID;
    fbInterstitialID = gpFbInterstitialID;
    fbRewardedID = gpFbRewardedID;
    ostrelAdsID = gpOstrelAdsID;

    // crossPromo is filled only from this copy. Without a template it stays empty, and a
    // KORVOINTERSTITIAL step then throws through Require.
    if (KorvoCrossPromo) {
        GameObject* copy = World::Get().Clone(KorvoCrossPromo.Get(), Vector3(), Quaternion());
        if (copy) {
            copy->transform()->Reparent(transform(), true);
            crossPromo = copy->FindInTree<CrossPromo>(true);
        }
    } else {
        Log::Warning("KorvoSdk: KorvoCrossPromo is not set");
    }

    // The service is initialized before the banner, interstitial and rewarded requests below,
    // which use it.
    AdService::Initialize("admob", admobAppID);
    AnalyticsService::GameAnalyticsInitialize();
    AnalyticsService::GameAnalyticsProgression(AnalyticsService::Progression::Start, "Game Start");
    if (admobBanner) initializeAdmobBanner();
    // The same network may stand in several sequences. The AdMob and ostrel steps skip repeats by
    // themselves, while the FB steps pass each one on to their adapter.
    for (const AdSequence& seq : adSequences)
        for (AdNetwork entry : seq.adSequence) initAdNetwork(entry);
    initRewPriority();
    initialized = true;
}

void KorvoSdk::Started() {
    if (_instance.Get() != this) return;
    // initFB records that FacebookInit has been called. The Log methods send no Facebook event
    // before that.
    if (!initFB) {
        AnalyticsService::FacebookInit({});
        initFB = true;
    }
    FindRewardedButtons();
}

void KorvoSdk::FindRewardedButtons() {
    Log::Info("Finding rewarded buttons");
    // The list is a snapshot: buttons of a scene loaded later join it only when this method runs
    // again, and clearing first keeps a second run from listing a button twice.
    rewardButtons.clear();
    for (RewardButton* b : World::Get().FindAllInScenes<RewardButton>(true)) rewardButtons.emplace_back(b);
    // Lets the next Frame offer a video to the buttons just gathered, even if the earlier ones had
    // already been enabled.
    checkAgain = false;
}

void KorvoSdk::Frame() {
    if (_instance.Get() != this) return;
    // checkAgain is tested first so that the networks are polled, and their log lines written,
    // only until a video is found. The polling starts again after FindRewardedButtons or a reward
    // hand-off clears the flag.
    if (!checkAgain && isRewAvailable()) {
        checkAgain = true;
        for (const Ref<RewardButton>& b : rewardButtons)
            if (b) b->enableMe();
    }
}

void KorvoSdk::initAdNetwork(AdNetwork adNetwork) {
    switch (adNetwork) {
        case AdNetwork::ADMOBINTERSTITIAL:
            initializeAdmobInterstitial();
            break;
        case AdNetwork::ADMOBREWARDEDVIDEO:
            initializeAdmobRewardedVideo();
            break;
        // Both kinds of ostrel ad come from one service, so a single initialization covers the
        // "video" and "rewardedVideo" placements.
        case AdNetwork::OstrelVideo:
        case AdNetwork::OstrelRewardedVideo:
            initializeOstrelAds();
            break;
        case AdNetwork::FBInterstitial:
            initializeFbInterstitial();
            break;
        case AdNetwork::FBRewardedVideo:
            initializeFbRewarded();
            break;
        default:
            break;  // EMPTY needs nothing; the cross-promotion prepares itself
    }
}

void KorvoSdk::initRewPriority() {
    for (AdNetwork entry : RewPriority.adSequence) {
        // The enum value is used directly as an index, so the names table must hold an entry for
        // each configured value, in the order of the enum.
        Log::Info("initializing RwPriority: " + std::string(EnumNames<AdNetwork>::names[static_cast<size_t>(entry)]));
        initAdNetwork(entry);
    }
}

void KorvoSdk::initializeAdmobBanner() {
    if (initAdmobBanner) return;
    const int size = static_cast<int>(admobBannerSize);
    // Only sizes 0 to 4 are requested; a configured value of 5 sends nothing. The flag below is
    // set in either case, so later calls do not try again.
    if (size >= 0 && size <= 4) adMob->RequestBanner(admobBannerID, admobBannerSize, admobBannerPosition);
    initAdmobBanner = true;
}

void KorvoSdk::initializeAdmobInterstitial() {
    // The flag makes this a one-time step. Later reloads therefore call RequestInterstitial
    // themselves instead of coming through here.
    if (initAdmobInterstitial) return;
    initAdmobInterstitial = true;
    adMob->RequestInterstitial(admobInterstitialID);
}

void KorvoSdk::initializeAdmobRewardedVideo() {
    if (initAdmobRewarded) return;
    initAdmobRewarded = true;
    adMob->InitRewardBasedVideo(admobRewardedID);
}

void KorvoSdk::initializeOstrelAds() {
    // No flag of its own is needed: the service is asked whether it is already initialized, and a
    // platform that does not support it is passed over quietly.
    if (AdService::IsSupported("ostrel") && !AdService::IsInitialized("ostrel"))
        AdService::Initialize("ostrel", ostrelAdsID);
}

void KorvoSdk::initializeFbInterstitial() {
    // A missing adapter is only a warning during preparation, so the other networks are still set
    // up; the show step is where it becomes an exception.
    if (!fbInterstitialAd) {
        Log::Warning("KorvoSdk: fbInterstitialAd is not set");
        return;
    }
    fbInterstitialAd->RequestInterstitial(fbInterstitialID);
}

void KorvoSdk::initializeFbRewarded() {
    if (!fbRewardedVideoAd) {
        Log::Warning("KorvoSdk: fbRewardedVideoAd is not set");
        return;
    }
    fbRewardedVideoAd->RequestRewardedVideo(fbRewardedID);
}

// ---- ad break ----

void KorvoSdk::ShowSequence(int sequenceId) {
    // Ids beyond the configuration show nothing; so do negative ids and empty sequences, which
    // the configuration never names.
    if (sequenceId < 0 || sequenceId > static_cast<int>(adSequences.size()) - 1) return;
    // A reference, not a copy: the count changed below belongs to the stored sequence.
    AdSequence& seq = adSequences[sequenceId];
    // Each break starts from the first entry, wherever the previous one stopped.
    seq.SetCount(0);
    // With skipFirst set, a break for which IsFirst() holds ends here and no network is asked.
    if (seq.skipFirst && seq.IsFirst()) return;
    const int n = static_cast<int>(seq.adSequence.size());
    // Must come before the indexing below and the modulo by n, neither of which can cope with an
    // empty sequence.
    if (n == 0) return;
    currNetwork = seq.adSequence[seq.Count()];
    for (int pass = 0; pass < n; ++pass) {
        // The try block sits inside the loop, so an exception from one step uses up one pass and
        // not the whole break.
        try {
            if (showAdNetwork(currNetwork)) {
                Log::Info("Network Successful : Break");
                return;
            }
            // The count wraps at the end. With n = 3 and every step returning false, entries 0, 1
            // and 2 are tried in turn and the count is back at 0 when the loop ends.
            seq.SetCount((seq.Count() + 1) % n);
            currNetwork = seq.adSequence[seq.Count()];
            Log::Info("NO Network : trying next");
        } catch (const std::exception& e) {
            Log::Error(std::string("KorvoSdk: ") + e.what());
            AnalyticsService::RecordCustomException("showAdnetwork", "at KorvoSDK", e.what());
        }
    }
}

bool KorvoSdk::showAdNetwork(AdNetwork network) {
    switch (network) {
        case AdNetwork::ADMOBINTERSTITIAL:
            Log::Info("Looking for Admob Interstitial");
            return ShowAdmobInterstitial();
        case AdNetwork::KORVOINTERSTITIAL:
            Log::Info("Looking for Korvo Interstitial");
            return showKorvoInterstitial();
        case AdNetwork::ADMOBREWARDEDVIDEO:
            Log::Info("Looking for Admob Rewarded");
            return ShowAdmobRewardedVideo();
        case AdNetwork::OstrelVideo:
            Log::Info("Looking for Looking for Ostrel Video");
            return ShowOstrelAd();
        case AdNetwork::OstrelRewardedVideo:
            Log::Info("Looking for Looking for Ostrel Rewarded");
            return ShowOstrelRewardedAd();
        case AdNetwork::FBInterstitial:
            Log::Info("Looking for FB interstitial");
            return ShowFbInterstitial();
        case AdNetwork::FBRewardedVideo:
            Log::Info("Looking for FB Rewarded");
            return ShowFbRewardedVideo();
        default:
            // EMPTY lands here and counts as success, so it ends the break and the entries behind
            // it are not tried.
            return true;
    }
}

bool KorvoSdk::ShowAdmobInterstitial() {
    bool r = adMob->ShowInterstitial();
    // The reload is scheduled whether or not an ad was shown, so a failed attempt also leads to a
    // fresh request.
    CallLater("DelayedAdmobInterstitialReload", 5);
    return r;
}

bool KorvoSdk::showKorvoInterstitial() {
    Require(crossPromo, "crossPromo").showKorvoAds();
    // Reports success without asking whether anything appeared, so entries placed after a
    // KORVOINTERSTITIAL are reached only if Require throws.
    return true;
}

bool KorvoSdk::ShowAdmobRewardedVideo() {
    // Asking first lets the break move on to its next network when no video is ready.
    if (!adMob->RewardedVideoLoaded()) return false;
    adMob->ShowRewardedVideo();
    return true;
}

bool KorvoSdk::ShowOstrelAd() {
    bool r = false;
    if (AdService::IsLoaded("ostrel", "video")) {
        // Shown without a result callback, so this kind of video never leads to HandleShowResult
        // or a reward.
        AdService::Show("ostrel", "video");
        r = true;
    }
    Log::Info("Ostrel ID: " + ostrelAdsID);
    return r;
}

bool KorvoSdk::ShowOstrelRewardedAd() {
    bool r = false;
    if (AdService::IsLoaded("ostrel", "rewardedVideo")) {
        // The result can arrive after this method has returned, so the callback holds a Ref and
        // tests it instead of relying on a bare this pointer.
        Ref<KorvoSdk> self(this);
        AdService::Show("ostrel", "rewardedVideo", [self](AdService::ShowResult result) {
            if (self) self->HandleShowResult(static_cast<int>(result));
        });
        r = true;
    }
    Log::Info("Ostrel ID: " + ostrelAdsID);
    return r;
}

bool KorvoSdk::ShowFbInterstitial() {
    // Require throws before CallLater is reached, so no reload is scheduled for an adapter that is
    // not set.
    bool r = Require(fbInterstitialAd, "fbInterstitialAd").ShowInterstitial();
    CallLater("DelayedFbInterstitialReload", 5);
    return r;
}

bool KorvoSdk::ShowFbRewardedVideo() {
    bool r = Require(fbRewardedVideoAd, "fbRewardedVideoAd").ShowRewardedVideo();
    CallLater("DelayedFbRewardedReload", 5);
    return r;
}

void KorvoSdk::HandleShowResult(int result) {
    switch (result) {
        case 0:
            Log::Error("Ostrel ad failed to be shown.");
            break;
        case 1:
            Log::Info("Ostrel ad was skipped before reaching the end.");
            break;
        // Only a video watched to the end gives a reward; results 0 and 1 are just logged and
        // leave the buttons as they are.
        case 2:
            Log::Info("Ostrel rewarded ad was successfully shown.");
            rewardedCompletedSuccessfulyGiveReward();
            break;
        default:
            break;
    }
}

void KorvoSdk::rewardedCompletedSuccessfulyGiveReward() {
    Log::Info("any network Completed! give me reward: ");
    // A rewarded entry of an ad break can finish before any button asked: nobody is rewarded then.
    if (rewardCallerReference) rewardCallerReference->Rewarded();
    // The buttons are withdrawn because the video has been used. With checkAgain cleared below,
    // Frame enables them again once another one is ready.
    for (const Ref<RewardButton>& b : rewardButtons)
        if (b) b->disableMe();
    checkAgain = false;
}

// ---- rewarded videos for buttons ----

bool KorvoSdk::isRewAvailable() {
    // The order matches showRewPriority, AdMob before ostrel. The FB rewarded adapter is asked in
    // neither method, so its videos do not enable the buttons.
    if (adMob->RewardedVideoLoaded()) {
        Log::Info("Checking isAdmobRew available");
        return true;
    }
    if (AdService::IsLoaded("ostrel", "rewardedVideo")) {
        Log::Info("Checking isOstrelRew available");
        return true;
    }
    return false;
}

bool KorvoSdk::showRewPriority(RewardButton* rewardCaller) {
    // Stored before anything is shown, because the reward hand-off gets no argument and finds the
    // button to reward through this reference.
    rewardCallerReference = rewardCaller;
    if (adMob->RewardedVideoLoaded()) {
        Log::Info("showing isAdmobRew available");
        return ShowAdmobRewardedVideo();
    }
    if (AdService::IsLoaded("ostrel", "rewardedVideo")) {
        Log::Info("showing isOstrelRew available");
        return ShowOstrelRewardedAd();
    }
    return false;
}

// ---- banner ----

void KorvoSdk::ShowBanner() {
    // Without a bannerView the method stops before initializeAdmobBanner, so calling it cannot
    // cause a first request.
    if (!adMob || !adMob->bannerView) return;
    initializeAdmobBanner();
    adMob->ShowAdmobBanner();
}

void KorvoSdk::HideBanner() {
    if (adMob && adMob->bannerView) adMob->HideAdmobBanner();
}

// ---- analytics ----

void KorvoSdk::LogScreen(const std::string& title) {
    AnalyticsService::GameAnalyticsDesign(title);
    if (initFB) AnalyticsService::FacebookLogAppEvent(title);
    AnalyticsService::FabricCustomEvent(title);
}

void KorvoSdk::LogLevelUp(int levelNo) {
    using P = AnalyticsService::Progression;
    // Finishing a level also reports the start of the next one: levelNo 7 sends "Level Completed
    // 7" and "Level Start 8".
    AnalyticsService::GameAnalyticsProgression(P::Complete, "Level Completed " + std::to_string(levelNo));
    AnalyticsService::GameAnalyticsProgression(P::Start, "Level Start " + std::to_string(levelNo + 1));
    if (initFB) AnalyticsService::FacebookLogAppEvent("Level Up " + std::to_string(levelNo));
    AnalyticsService::FabricLevelEnd(std::to_string(levelNo), 0, true);
    AnalyticsService::FabricLevelStart(std::to_string(levelNo + 1));
}

void KorvoSdk::LogLevelFail(int levelNo) {
    // A failure closes the level as not completed and, unlike LogLevelUp, reports no new start.
    AnalyticsService::GameAnalyticsProgression(AnalyticsService::Progression::Fail,
                                               "Level Fail" + std::to_string(levelNo));
    if (initFB) AnalyticsService::FacebookLogAppEvent("Level Fail " + std::to_string(levelNo));
    AnalyticsService::FabricLevelEnd(std::to_string(levelNo), 0, false);
}

// ---- reloads ----

void KorvoSdk::DelayedAdmobInterstitialReload() { adMob->RequestInterstitial(admobInterstitialID); }

// The FB initialize steps have no one-time flag, so they can serve as reloads, and their check for
// a missing adapter applies here as well.
void KorvoSdk::DelayedFbInterstitialReload() { initializeFbInterstitial(); }

void KorvoSdk::DelayedFbRewardedReload() { initializeFbRewarded(); }

// ---- store addresses ----

std::string KorvoSdk::MoreFunURL() { return moreFunURL; }

// Empty until initialize has run.
std::string KorvoSdk::RateUsURL() { return rateUsURL; }

}  // namespace bm
