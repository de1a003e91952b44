#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

/// Audience Network interstitial ad, requested and shown by the ad mediator. One load allows one
/// show; the ad is disposed when the player closes it.
class FBInterstitialAd : public Component {
public:
    static void Bind(TypeBuilder<FBInterstitialAd>& t);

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

    void Removed() override;

    bool isLoaded = false;  ///< an ad has loaded and has not been shown yet

private:
    bool interstitialAd = false;  ///< an ad handle is held
    bool didClose = false;        ///< the current ad was closed by the player
};

}  // namespace bm
