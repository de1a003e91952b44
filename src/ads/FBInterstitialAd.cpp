/*
 * Requests one interstitial from AdService, shows it at most once per load and gives the handle
 * back when the ad closes or the component goes. RequestInterstitial hands over a set of
 * callbacks; the loaded one raises isLoaded, which ShowInterstitial requires and then clears, so a
 * second show needs another load. The two flags have separate lives: interstitialAd runs from
 * request to disposal, isLoaded from load to show.
 */
#include "ads/FBInterstitialAd.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

namespace {
constexpr const char* kNetwork = "audienceNetwork";
constexpr const char* kFormat = "interstitial";
}  // namespace

void FBInterstitialAd::Bind(TypeBuilder<FBInterstitialAd>& t) {
    STATE(t, isLoaded);
    STATE(t, didClose);
    CALL(t, RequestInterstitial);
    CALL(t, ShowInterstitial);
}

void FBInterstitialAd::RequestInterstitial(const std::string& addUnitId) {
    Log::Info("FB Loading interstitial ad...");
    interstitialAd = true;
    // The callbacks test this reference before each call, since the service may answer after the
    // component has gone.
    Ref<FBInterstitialAd> self(this);
    AdListener l;
    l.loaded = [self] {
        if (self) self->InterstitialAdDidLoad();
    };
    l.failed = [self](const std::string& e) {
        if (self) self->InterstitialAdDidFailWithError(e);
    };
    l.opened = [self] {
        if (self) self->InterstitialAdWillLogImpression();
    };
    l.closed = [self] {
        if (self) self->InterstitialAdDidClose();
    };
    AdService::Request(kNetwork, kFormat, addUnitId, std::move(l));
}

bool FBInterstitialAd::ShowInterstitial() {
    if (!isLoaded) {
        Log::Info("FB Ad not loaded. Click load to request an ad.");
        return false;
    }
    AdService::Show(kNetwork, kFormat);
    // The ad is used up once it is shown, so a further call returns false until the next load
    // raises the flag again.
    isLoaded = false;
    return true;
}

void FBInterstitialAd::InterstitialAdDidLoad() {
    Log::Info("FB Interstitial ad loaded.");
    isLoaded = true;
    didClose = false;
    Log::Info(std::string("FB Ad loaded and is ") + (interstitialAd ? "valid" : "invalid") +
              ". Click show to present!");
}

void FBInterstitialAd::InterstitialAdDidFailWithError(const std::string& error) {
    Log::Info("FB Interstitial ad failed to load with error: " + error);
    Log::Info("FB Interstitial ad failed to load. Check console for details.");
}

void FBInterstitialAd::InterstitialAdWillLogImpression() { Log::Info("FB Interstitial ad logged impression."); }

void FBInterstitialAd::InterstitialAdDidClick() { Log::Info("FB Interstitial ad clicked."); }

void FBInterstitialAd::InterstitialAdDidClose() {
    Log::Info("FB Interstitial ad did close.");
    didClose = true;
    AdService::Dispose(kNetwork, kFormat);
    interstitialAd = false;
}

void FBInterstitialAd::InterstitialAdActivityDestroyed() {
    if (didClose) return;
    Log::Info("FB Interstitial activity destroyed without being closed first.");
    Log::Info("FB Game should resume.");
}

void FBInterstitialAd::Removed() {
    // A closed ad was already disposed and its flag lowered, so this returns only a handle that is
    // still held.
    if (interstitialAd) AdService::Dispose(kNetwork, kFormat);
    interstitialAd = false;
    Log::Info("FB InterstitialAdTest was destroyed!");
}

}  // namespace bm
