/*
 * Drives the banner, interstitial and rewarded video through AdService, under one network name and
 * one format string each. A request builds a listener whose callbacks lead back to the handlers
 * here, and those mostly just log. Two handlers do more: closing a rewarded video requests the
 * next one, and earning a reward calls KorvoSdk. Callbacks hold the adapter weakly through self_,
 * so events that arrive after its destruction are dropped. InitRewardBasedVideo has to come before
 * the other rewarded calls, since it stores the unit id they depend on.
 */
#include "ads/AdMob.h"

#include <sstream>

#include "ads/KorvoSdk.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"

namespace bm {

namespace {
constexpr const char* kNetwork = "admob";
// Read from the settings at each request, with false as the fallback when the setting is absent.
bool DevelopmentBuild() { return Settings::Bool("/developmentBuild", false); }
}  // namespace

// Wraps a member handler as a callback that does not keep the adapter alive. self_ is the sole
// lasting owner of the pointer cell, so once the adapter is gone lock() yields null and the event
// is ignored. Locking protects only the cell and not the adapter itself, so events must not run
// while another thread destroys it.
template <class... A>
std::function<void(A...)> AdMob::On(void (AdMob::*handler)(A...)) {
    std::weak_ptr<AdMob*> weak = self_;
    return [weak, handler](A... args) {
        if (auto self = weak.lock()) ((*self)->*handler)(args...);
    };
}

// ---- banner ----

void AdMob::RequestBanner(const std::string& adID, BannerSize, AdPosition) {
    const std::string unit = DevelopmentBuild() ? kSampleBannerID : adID;
    // Set on request and not on load, so showing or hiding is passed on to AdService even while
    // the banner is still loading.
    bannerView = true;
    AdListener l;
    l.loaded = On(&AdMob::BanHandleOnAdLoaded);
    l.failed = On<const std::string&>(&AdMob::BanHandleOnAdFailedToLoad);
    l.opened = On(&AdMob::BanHandleOnAdOpened);
    l.closed = On(&AdMob::BanHandleOnAdClosed);
    AdService::Request(kNetwork, "banner", unit, std::move(l));
}

void AdMob::ShowAdmobBanner() {
    if (bannerView) AdService::Show(kNetwork, "banner");
}

void AdMob::HideAdmobBanner() {
    if (bannerView) AdService::Hide(kNetwork, "banner");
}

void AdMob::BanHandleOnAdLoaded() { Log::Info("Banner OnAdLoaded event received."); }
void AdMob::BanHandleOnAdFailedToLoad(const std::string& message) { Log::Info("Banner Failed to load: " + message); }
void AdMob::BanHandleOnAdOpened() { Log::Info("Banner HandleAdOpened event received"); }
void AdMob::BanHandleOnAdClosed() { Log::Info("Banner HandleAdClosed event received"); }
void AdMob::BanHandleOnAdLeavingApplication() { Log::Info("Banner HandleAdLeftApplication event received"); }

// ---- interstitial ----

void AdMob::RequestInterstitial(const std::string& adUnitId) {
    interstitial = DevelopmentBuild() ? kSampleInterstitialID : adUnitId;
    AdListener l;
    l.loaded = On(&AdMob::HandleInterstitialLoaded);
    // The SDK names the failing interstitial as its sender.
    std::weak_ptr<AdMob*> weak = self_;
    // Built now and captured by value, because a later request overwrites the member. With unit
    // "abc" a failure logs "Interstitial is FailedInterstitialAd(abc)"; the error message itself
    // is dropped.
    std::string sender = "InterstitialAd(" + interstitial + ")";
    l.failed = [weak, sender](const std::string&) {
        if (auto self = weak.lock()) (*self)->HandleInterstitialFailed(sender);
    };
    l.opened = On(&AdMob::HandleInterstitialOpened);
    l.closed = On(&AdMob::HandleInterstitialClosed);
    AdService::Request(kNetwork, "interstitial", interstitial, std::move(l));
}

bool AdMob::ShowInterstitial() {
    if (!AdService::IsLoaded(kNetwork, "interstitial")) return false;
    return AdService::Show(kNetwork, "interstitial");
}

void AdMob::HandleInterstitialLoaded() { Log::Info("Interstitial is Loaded Now, Ready To be Displayed"); }
void AdMob::HandleInterstitialFailed(const std::string& sender) { Log::Info("Interstitial is Failed" + sender); }
void AdMob::HandleInterstitialOpened() { Log::Info("Interstitial is Opened"); }
void AdMob::HandleInterstitialClosed() { Log::Info("Interstitial is Closed"); }

// ---- rewarded video ----

void AdMob::InitRewardBasedVideo(const std::string& adUnitId) {
    // Stored before the request below, which reads the unit id from this member, as does each
    // later request.
    rewardedAdUnitId = adUnitId;
    rewardBasedVideo = true;
    Log::Info("admob rewarded call back initialized once only");
    RequestRewardBasedVideo();
}

void AdMob::RequestRewardBasedVideo() {
    Log::Info("Requesting new reward based video");
    AdListener l;
    l.loaded = On(&AdMob::HandleRewardBasedVideoLoaded);
    l.failed = On<const std::string&>(&AdMob::HandleRewardBasedVideoFailedToLoad);
    l.opened = On(&AdMob::HandleRewardBasedVideoOpened);
    l.started = On(&AdMob::HandleRewardBasedVideoStarted);
    l.rewarded = On<double, const std::string&>(&AdMob::HandleRewardBasedVideoRewarded);
    l.closed = On(&AdMob::HandleRewardBasedVideoClosed);
    AdService::Request(kNetwork, "rewarded", rewardedAdUnitId, std::move(l));
}

// The flag is tested first, so AdService is not asked before InitRewardBasedVideo has run.
bool AdMob::RewardedVideoLoaded() const { return rewardBasedVideo && AdService::IsLoaded(kNetwork, "rewarded"); }

void AdMob::ShowRewardedVideo() { AdService::Show(kNetwork, "rewarded"); }

void AdMob::HandleRewardBasedVideoLoaded() {
    Log::Info("HandleRewardBasedVideoLoaded Callback event received");
    Log::Info("Admob Rewarded interstitial is completly loaded.");
}
void AdMob::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void AdMob::HandleRewardBasedVideoOpened() { Log::Info("HandleRewardBasedVideoOpened event received"); }
void AdMob::HandleRewardBasedVideoStarted() { Log::Info("HandleRewardBasedVideoStarted event received"); }

// Keeps the cycle going: each closed video, rewarded or not, asks for its successor. A failed load
// only logs, so a new attempt then needs another call to RequestRewardBasedVideo.
void AdMob::HandleRewardBasedVideoClosed() {
    Log::Info("HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo();
}

void AdMob::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
    std::ostringstream text;
    text << amount;  // the shortest form: 1, 2.5
    Log::Info("Admob: HandleRewardBasedVideoRewarded event received for " + text.str() + " " + type);
    // The amount and type reach only the log; KorvoSdk decides what the player gets. Without an
    // instance the event is logged and no reward is given.
    if (Ref<KorvoSdk> sdk = KorvoSdk::Instance()) sdk->rewardedCompletedSuccessfulyGiveReward();
}

void AdMob::HandleRewardBasedVideoLeftApplication() {
    Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace bm
