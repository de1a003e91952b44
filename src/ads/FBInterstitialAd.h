#pragma once
#include <string>

#include "ads/FullScreenAd.h"

namespace bm {

/// Audience Network interstitial ad, requested and shown by the ad mediator. One load allows one
/// show; the ad is disposed when the player closes it.
class FBInterstitialAd : public FullScreenAd {
public:
    static void Bind(TypeBuilder<FBInterstitialAd>& t);
    FBInterstitialAd();

    /// Creates a new ad for the placement id and starts loading it.
    void RequestInterstitial(const std::string& addUnitId);
    /// Shows the loaded ad; false (with a log line) when none has loaded.
    bool ShowInterstitial();

    // The SDK's callbacks.
    void InterstitialAdDidLoad();
    void InterstitialAdDidFailWithError(const std::string& error);
    void InterstitialAdWillLogImpression();
    void InterstitialAdDidClick();
    void InterstitialAdDidClose();
    void InterstitialAdActivityDestroyed();
};

}  // namespace bm
