#pragma once
#include <memory>
#include <string>

#include "ads/BannerSize.h"
#include "platform/services/AdService.h"

namespace bm {

/// The AdMob formats the app uses (banner, interstitial, rewarded video), driven by the ad
/// mediator, which creates it together with itself. The SDK's events arrive at the handlers below,
/// each of which writes its line to the log.
class AdMob {
public:
    /// The network's public sample units, requested by development builds.
    static constexpr const char* kSampleBannerID = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kSampleInterstitialID = "ca-app-pub-3940256099942544/1033173712";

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

    void BanHandleOnAdLoaded();
    void BanHandleOnAdFailedToLoad(const std::string& message);
    void BanHandleOnAdOpened();
    void BanHandleOnAdClosed();
    void BanHandleOnAdLeavingApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailed(const std::string& sender);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
    void HandleRewardBasedVideoLeftApplication();

    bool bannerView = false;        ///< a banner has been created
    std::string interstitial;       ///< unit id of the latest interstitial; empty before the first
    bool rewardBasedVideo = false;  ///< the rewarded-video object has been taken
    std::string rewardedAdUnitId;   ///< unit id given to InitRewardBasedVideo

private:
    // The SDK's events may outlive the adapter; they hold this weakly.
    std::shared_ptr<AdMob*> self_ = std::make_shared<AdMob*>(this);
    template <class... A>
    std::function<void(A...)> On(void (AdMob::*handler)(A...));
};

}  // namespace bm
