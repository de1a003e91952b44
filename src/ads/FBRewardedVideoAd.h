#pragma once
#include <string>

#include "ads/FullScreenAd.h"

namespace bm {

/// Audience Network rewarded video, requested and shown by the ad mediator. One load allows one
/// show; every close hands the reward to the mediator, watched to the end or not.
class FBRewardedVideoAd : public FullScreenAd {
public:
    static void Bind(TypeBuilder<FBRewardedVideoAd>& t);
    FBRewardedVideoAd();

    /// Creates a new ad for the placement id and starts loading it.
    void RequestRewardedVideo(const std::string& adUnitID);
    /// Shows the loaded ad; false (with a log line) when none has loaded.
    bool ShowRewardedVideo();

    // The SDK's callbacks.
    void RewardedVideoAdDidLoad();
    void RewardedVideoAdDidFailWithError(const std::string& error);
    void RewardedVideoAdWillLogImpression();
    void RewardedVideoAdDidClick();
    void RewardedVideoAdDidSucceed();
    void RewardedVideoAdDidFail();
    void RewardedVideoAdDidClose();
    void RewardedVideoAdActivityDestroyed();
};

}  // namespace bm
