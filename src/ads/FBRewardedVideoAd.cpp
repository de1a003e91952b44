/*
 * Adapts the shared full-screen ad cycle to rewarded videos. The request adds reward and close
 * answers to those of the base class, and the close handler passes the result to the KorvoSdk
 * instance before the ad is disposed.
 */
#include "ads/FBRewardedVideoAd.h"

#include <memory>

#include "ads/KorvoSdk.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

void FBRewardedVideoAd::Bind(TypeBuilder<FBRewardedVideoAd>& t) {
    CALL(t, RequestRewardedVideo);
    CALL(t, ShowRewardedVideo);
}

FBRewardedVideoAd::FBRewardedVideoAd() : FullScreenAd("rewarded", "RewardedVideo", "rewardedVideo") {}

void FBRewardedVideoAd::RequestRewardedVideo(const std::string& adUnitID) {
    Ref<FBRewardedVideoAd> self(this);
    AdListener l;
    // The test service's reward is the server's validation; a close without one is its refusal.
    auto validated = std::make_shared<bool>(false);
    // Both callbacks share one flag on the heap, which outlives this call. Each request makes its
    // own, so one video's validation cannot count for the next.
    l.rewarded = [self, validated](double, const std::string&) {
        *validated = true;
        if (self) self->RewardedVideoAdDidSucceed();
    };
    l.closed = [self, validated] {
        if (!self) return;
        // A skipped video never sets the flag, so its close runs the failure handler first and
        // then the close handler; a validated one runs only the latter.
        if (!*validated) self->RewardedVideoAdDidFail();
        self->RewardedVideoAdDidClose();
    };
    Request(adUnitID, std::move(l));
}

bool FBRewardedVideoAd::ShowRewardedVideo() { return Show(); }

void FBRewardedVideoAd::RewardedVideoAdDidLoad() { Loaded(); }

void FBRewardedVideoAd::RewardedVideoAdDidFailWithError(const std::string& error) { FailedToLoad(error); }

void FBRewardedVideoAd::RewardedVideoAdWillLogImpression() { LoggedImpression(); }

void FBRewardedVideoAd::RewardedVideoAdDidClick() { Clicked(); }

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
    // Without an instance the hand-over is skipped, but the ad is still disposed below.
    if (Ref<KorvoSdk> sdk = KorvoSdk::Instance()) sdk->rewardedCompletedSuccessfulyGiveReward();
    Closed();
}

void FBRewardedVideoAd::RewardedVideoAdActivityDestroyed() {
    // Closed sets the flag tested here, so these lines appear only when the activity ends before
    // the close was noted.
    if (ClosedByPlayer()) return;
    Log::Info("FB Rewarded video activity destroyed without being closed first.");
    Log::Info("FB Game should resume. User should not get a reward.");
}

}  // namespace bm
