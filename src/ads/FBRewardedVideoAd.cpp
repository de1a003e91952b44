#include "ads/FBRewardedVideoAd.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

void FBRewardedVideoAd::Bind(TypeBuilder<FBRewardedVideoAd>& t) {
    STATE(t, isLoaded);
    STATE(t, didClose);
}

void FBRewardedVideoAd::RequestRewardedVideo(const std::string& adUnitID) {
    Log::Info("FB Loading rewardedVideo ad...");
    AdService::Request("audienceNetwork", "rewarded", adUnitID);
}

bool FBRewardedVideoAd::ShowRewardedVideo() {
    if (!isLoaded) {
        Log::Info("FB Ad not loaded. Click load to request an ad.");
        return false;
    }
    isLoaded = false;
    return AdService::Show("audienceNetwork", "rewarded");
}

}  // namespace bm
