#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

/// Audience Network interstitial ad, requested and shown by the ad mediator.
class FBInterstitialAd : public Component {
public:
    static void Bind(TypeBuilder<FBInterstitialAd>& t);

    /// Creates a new ad for the placement id and starts loading it.
    void RequestInterstitial(const std::string& addUnitId);
    /// Shows the loaded ad; false (with a log line) when none has loaded.
    bool ShowInterstitial();

    bool isLoaded = false;  ///< an ad has loaded and has not been shown yet

private:
    bool didClose = false;  ///< the current ad was closed by the player
};

}  // namespace bm
