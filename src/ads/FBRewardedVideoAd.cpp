/*
 * Loads a rewarded video through AdService, shows it once and passes the reward on to KorvoSdk
 * when it closes. RequestRewardedVideo wires the service's callbacks to the methods below; a
 * successful load raises isLoaded, which ShowRewardedVideo needs and clears. The validation result
 * only chooses between log messages, while the hand-over itself sits in RewardedVideoAdDidClose. A
 * new request is needed after each close, since closing also disposes the handle.
 */
#include "ads/FBRewardedVideoAd.h"

#include "ads/KorvoSdk.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

namespace {
constexpr const char* kNetwork = "audienceNetwork";
constexpr const char* kFormat = "rewarded";
}  // namespace

void FBRewardedVideoAd::Bind(TypeBuilder<FBRewardedVideoAd>& t) {
    STATE(t, isLoaded);
    STATE(t, didClose);
    CALL(t, RequestRewardedVideo);
    CALL(t, ShowRewardedVideo);
}

void FBRewardedVideoAd::RequestRewardedVideo(const std::string& adUnitID) {
    Log::Info("FB Loading rewardedVideo ad...");
    // Raised at the request, not at the load, so that Removed also disposes an ad that is still
    // loading.
    rewardedVideoAd = true;
    Ref<FBRewardedVideoAd> self(this);
    AdListener l;
    l.loaded = [self] {
        if (self) self->RewardedVideoAdDidLoad();
    };
    l.failed = [self](const std::string& e) {
        if (self) self->RewardedVideoAdDidFailWithError(e);
    };
    l.opened = [self] {
        if (self) self->RewardedVideoAdWillLogImpression();
    };
    // The test service's reward is the server's validation; a close without one is its refusal.
    auto validated = std::make_shared<bool>(false);
    // Both this callback and the closed one need the flag after this function has returned, hence
    // the shared pointer. Each request makes its own, so a validation from an earlier ad does not
    // carry over.
    l.rewarded = [self, validated](double, const std::string&) {
        *validated = true;
        if (self) self->RewardedVideoAdDidSucceed();
    };
    l.closed = [self, validated] {
        if (!self) return;
        // Without a reward the order is DidFail, then DidClose; with one it is DidSucceed, then
        // DidClose.
        if (!*validated) self->RewardedVideoAdDidFail();
        self->RewardedVideoAdDidClose();
    };
    AdService::Request(kNetwork, kFormat, adUnitID, std::move(l));
}

bool FBRewardedVideoAd::ShowRewardedVideo() {
    if (!isLoaded) {
        Log::Info("FB Ad not loaded. Click load to request an ad.");
        return false;
    }
    AdService::Show(kNetwork, kFormat);
    isLoaded = false;
    return true;
}

void FBRewardedVideoAd::RewardedVideoAdDidLoad() {
    Log::Info("FB RewardedVideo ad loaded.");
    isLoaded = true;
    // Lowered for the new ad; otherwise RewardedVideoAdActivityDestroyed would take the previous
    // ad's close for this one's and stay silent.
    didClose = false;
    Log::Info(std::string("FB Ad loaded and is ") + (rewardedVideoAd ? "valid" : "invalid") +
              ". Click show to present!");
}

void FBRewardedVideoAd::RewardedVideoAdDidFailWithError(const std::string& error) {
    Log::Info("FB RewardedVideo ad failed to load with error: " + error);
    Log::Info("FB RewardedVideo ad failed to load. Check console for details.");
}

void FBRewardedVideoAd::RewardedVideoAdWillLogImpression() { Log::Info("FB RewardedVideo ad logged impression."); }

void FBRewardedVideoAd::RewardedVideoAdDidClick() { Log::Info("FB RewardedVideo ad clicked."); }

void FBRewardedVideoAd::RewardedVideoAdDidSucceed() {
    Log::Info("FB Rewarded video ad validated by server");
    Log::Info("FB giving reward to user");
}

void FBRewardedVideoAd::RewardedVideoAdDidFail() {
    Log::Info("FB Rewarded video ad not validated, or no response from server");
    Log::Info("FB no reward for user. because video failed");
}

void FBRewardedVideoAd::RewardedVideoAdDidClose() {
    Log::Info("FB Rewarded video ad did close.");
    Log::Info("FB giving reward on ad close");
    // Without a mediator there is no one to tell, and the close still goes on to dispose the ad.
    if (Ref<KorvoSdk> sdk = KorvoSdk::Instance()) sdk->rewardedCompletedSuccessfulyGiveReward();
    didClose = true;
    AdService::Dispose(kNetwork, kFormat);
    rewardedVideoAd = false;
}

void FBRewardedVideoAd::RewardedVideoAdActivityDestroyed() {
    if (didClose) return;
    Log::Info("FB Rewarded video activity destroyed without being closed first.");
    Log::Info("FB Game should resume. User should not get a reward.");
}

void FBRewardedVideoAd::Removed() {
    if (rewardedVideoAd) AdService::Dispose(kNetwork, kFormat);
    rewardedVideoAd = false;
    Log::Info("FB RewardedVideoAdTest was destroyed!");
}

}  // namespace bm
