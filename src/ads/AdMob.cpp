#include "ads/AdMob.h"

#include "platform/core/Log.h"

namespace bm {

namespace {
constexpr const char* kNetwork = "admob";
}

void AdMob::RequestBanner(const std::string& adID, BannerSize, AdPosition) {
    bannerView = true;
    AdService::Request(kNetwork, "banner", adID);
}

void AdMob::ShowAdmobBanner() {
    if (bannerView) AdService::Show(kNetwork, "banner");
}

void AdMob::HideAdmobBanner() {}

void AdMob::RequestInterstitial(const std::string& adUnitId) { AdService::Request(kNetwork, "interstitial", adUnitId); }

bool AdMob::ShowInterstitial() {
    if (!AdService::IsLoaded(kNetwork, "interstitial")) return false;
    return AdService::Show(kNetwork, "interstitial");
}

void AdMob::InitRewardBasedVideo(const std::string& adUnitId) {
    rewardedAdUnitId = adUnitId;
    rewardBasedVideo = true;
    Log::Info("admob rewarded call back initialized once only");
    RequestRewardBasedVideo();
}

void AdMob::RequestRewardBasedVideo() {
    Log::Info("Requesting new reward based video");
    AdService::Request(kNetwork, "rewarded", rewardedAdUnitId);
}

bool AdMob::RewardedVideoLoaded() const { return rewardBasedVideo && AdService::IsLoaded(kNetwork, "rewarded"); }

void AdMob::ShowRewardedVideo() { AdService::Show(kNetwork, "rewarded"); }

}  // namespace bm
