#include "ads/FBInterstitialAd.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

void FBInterstitialAd::Bind(TypeBuilder<FBInterstitialAd>& t) {
    STATE(t, isLoaded);
    STATE(t, didClose);
}

void FBInterstitialAd::RequestInterstitial(const std::string& addUnitId) {
    Log::Info("FB Loading interstitial ad...");
    AdService::Request("audienceNetwork", "interstitial", addUnitId);
}

bool FBInterstitialAd::ShowInterstitial() {
    if (!isLoaded) {
        Log::Info("FB Ad not loaded. Click load to request an ad.");
        return false;
    }
    isLoaded = false;
    return AdService::Show("audienceNetwork", "interstitial");
}

}  // namespace bm
