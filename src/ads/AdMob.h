#pragma once
#include <string>

#include "ads/BannerSize.h"
#include "platform/services/AdService.h"

namespace bm {

/// The AdMob formats the app uses (banner, interstitial, rewarded video), driven by the ad
/// mediator, which creates it together with itself.
class AdMob {
public:
    /// Creates and loads the banner.
    void RequestBanner(const std::string& adID, BannerSize adSize, AdPosition adPosition);
    void ShowAdmobBanner();
    void HideAdmobBanner();
    /// Creates and loads a new interstitial, dropping the previous one.
    void RequestInterstitial(const std::string& adUnitId);
    /// Shows the interstitial if it has loaded; false otherwise.
    bool ShowInterstitial();
    /// Takes the rewarded-video object and requests the first video (once per run).
    void InitRewardBasedVideo(const std::string& adUnitId);
    /// Requests the next rewarded video.
    void RequestRewardBasedVideo();

    /// The rewarded-video handle exists and reports a loaded video.
    bool RewardedVideoLoaded() const;
    /// Shows the loaded rewarded video.
    void ShowRewardedVideo();

    bool bannerView = false;        ///< a banner has been created
    bool rewardBasedVideo = false;  ///< the rewarded-video object has been taken
    std::string rewardedAdUnitId;   ///< unit id given to InitRewardBasedVideo
};

}  // namespace bm
