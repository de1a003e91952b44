/*
 * Fits the shared load, show and dispose cycle of FullScreenAd to interstitials. A request
 * supplies only the close answer, since the base class fills in loading, failure and impression;
 * the close ends in Closed, which disposes the ad.
 */
#include "ads/FBInterstitialAd.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

void FBInterstitialAd::Bind(TypeBuilder<FBInterstitialAd>& t) {
    CALL(t, RequestInterstitial);
    CALL(t, ShowInterstitial);
}

FBInterstitialAd::FBInterstitialAd() : FullScreenAd("interstitial", "Interstitial", "interstitial") {}

void FBInterstitialAd::RequestInterstitial(const std::string& addUnitId) {
    // The callback tests this reference first, so a close arriving after the component is gone
    // does nothing.
    Ref<FBInterstitialAd> self(this);
    AdListener l;
    l.closed = [self] {
        if (self) self->InterstitialAdDidClose();
    };
    Request(addUnitId, std::move(l));
}

bool FBInterstitialAd::ShowInterstitial() { return Show(); }

void FBInterstitialAd::InterstitialAdDidLoad() { Loaded(); }

void FBInterstitialAd::InterstitialAdDidFailWithError(const std::string& error) { FailedToLoad(error); }

void FBInterstitialAd::InterstitialAdWillLogImpression() { LoggedImpression(); }

void FBInterstitialAd::InterstitialAdDidClick() { Clicked(); }

void FBInterstitialAd::InterstitialAdDidClose() {
    Log::Info("FB Interstitial ad did close.");
    Closed();
}

void FBInterstitialAd::InterstitialAdActivityDestroyed() {
    // After a normal close the activity's end is expected, so only an ad not yet closed is logged.
    if (ClosedByPlayer()) return;
    Log::Info("FB Interstitial activity destroyed without being closed first.");
    Log::Info("FB Game should resume.");
}

}  // namespace bm
