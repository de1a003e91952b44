#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

struct AdListener;

/// What the network's two full-screen adapters (FBInterstitialAd, FBRewardedVideoAd) share: one
/// ad of one format, requested and shown by the ad mediator. One load allows one show; the ad is
/// disposed when the player closes it or the adapter goes. The log lines name the adapter's kind.
class FullScreenAd : public Component {
public:
    static void Bind(TypeBuilder<FullScreenAd>& t);

    void Removed() override;

    bool isLoaded = false;  ///< an ad has loaded and has not been shown yet

protected:
    /// `format` is the ad service's ("interstitial", "rewarded"); `kind` names the ad in the log
    /// lines ("Interstitial", "RewardedVideo"), `loading` in the line of a request ("interstitial",
    /// "rewardedVideo").
    FullScreenAd(const char* format, const char* kind, const char* loading);

    /// Creates a new ad for the placement id and starts loading it. `l` brings the adapter's own
    /// answers (close, reward); those to a load, a failure and an impression are filled in here.
    void Request(const std::string& placement, AdListener l);
    /// Shows the loaded ad; false (with a log line) when none has loaded.
    bool Show();
    /// The SDK's answers, each with its log lines: the ad loaded (it may be shown once), it failed
    /// to load, it was seen, it was tapped.
    void Loaded();
    void FailedToLoad(const std::string& error);
    void LoggedImpression();
    void Clicked();
    /// After the adapter's own lines: the close is noted and the ad disposed.
    void Closed();
    /// True once the player closed the current ad.
    bool ClosedByPlayer() const { return didClose; }

private:
    const char* format_;
    const char* kind_;
    const char* loading_;
    bool held = false;      ///< an ad handle is held
    bool didClose = false;  ///< the current ad was closed by the player
};

}  // namespace bm
