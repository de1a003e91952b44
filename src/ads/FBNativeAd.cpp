/*
 * Ties one native ad to the active time of its object. Enabling hides the panel and requests an
 * ad, the loaded answer shows the panel and copies the ad's texts into it, and disabling or
 * removal disposes the ad. The nativeAd flag marks a held ad and makes repeated disposal harmless.
 */
#include "ads/FBNativeAd.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bm {

namespace {
constexpr const char* kNetwork = "audienceNetwork";
constexpr const char* kFormat = "native";

void SetText(const Ref<Text>& t, const std::string& value) {
    if (t) t->text = value;
}
}  // namespace

void FBNativeAd::Bind(TypeBuilder<FBNativeAd>& t) {
    FIELD(t, pannel);
    FIELD(t, advertiserName);
    FIELD(t, socialContext);
    FIELD(t, body);
    FIELD(t, sponsored);
    FIELD(t, mediaView);
    FIELD(t, iconImage);
    FIELD(t, callToActionButton);
    FIELD(t, adChoices);
    FIELD(t, nativeAdId);
    STATE(t, nativeAd);
    CALL(t, LoadAd);
    CALL(t, Log);
    CALL(t, Dispose_Native_);
}

void FBNativeAd::Enabled() {
    Log("FB Native ad ready to load.");
    if (pannel) pannel->SetActive(false);
    // A failed request is logged and reported to analytics here, so the exception does not leave
    // the enable step and the panel stays hidden.
    try {
        LoadAd();
    } catch (const std::exception& e) {
        bm::Log::Error("FBNativeAd (" + gameObject()->Path() + "): " + e.what());
        AnalyticsService::RecordCustomException("FB Native LoadAd() ", "at FBNativeAd", e.what());
    }
}

void FBNativeAd::Disabled() { Dispose_Native_(); }

void FBNativeAd::Removed() {
    Dispose_Native_();
    Log("FB NativeAdTest was destroyed!");
}

void FBNativeAd::LoadAd() {
    // Disposal comes before the id check, so even a call that throws on an empty id leaves no
    // earlier ad held.
    Dispose_Native_();
    if (nativeAdId.empty()) throw std::invalid_argument("FBNativeAd: nativeAdId is empty");
    // Set before the request, so that an answer or a disposal from here on finds the ad marked as
    // held.
    nativeAd = true;
    Ref<FBNativeAd> self(this);
    AdListener l;
    l.loaded = [self] {
        if (self) self->NativeAdDidLoad();
        // Tested again because the first callback activates the panel and may run other code
        // before returning.
        if (self) self->NativeAdDidDownloadMedia();
    };
    l.failed = [self](const std::string& e) {
        if (self) self->NativeAdDidFailWithError(e);
    };
    AdService::Request(kNetwork, kFormat, nativeAdId, std::move(l));
    Log("FB Native ad loading...");
}

// The member named Log hides the logging class inside this component, hence the bm:: qualifier.
void FBNativeAd::Log(const std::string& s) { bm::Log::Info(s); }

void FBNativeAd::Dispose_Native_() {
    // Disabling and then removing both come here; the second call finds nothing held and returns.
    if (!nativeAd) return;
    AdService::Dispose(kNetwork, kFormat);
    nativeAd = false;
}

void FBNativeAd::NativeAdDidLoad() {
    // The media, call-to-action and icon areas take the ad's presses from here on; the test
    // service's ad has nowhere to send them.
    if (pannel) pannel->SetActive(true);
    Log(std::string("FB Native ad loaded and is ") + (nativeAd ? "valid" : "invalid") + ".");
    const AdService::NativeContent ad = AdService::Native(kNetwork);
    SetText(advertiserName, ad.advertiserName);
    SetText(socialContext, ad.socialContext);
    SetText(body, ad.body);
    SetText(sponsored, ad.sponsored);
    // The label is looked up under the button's object; a button without a Text keeps its look
    // unchanged.
    if (callToActionButton)
        if (Text* label = callToActionButton->gameObject()->FindInTree<Text>(true)) label->text = ad.callToAction;
}

void FBNativeAd::NativeAdDidDownloadMedia() { Log("FB Native ad media downloaded"); }

void FBNativeAd::NativeAdDidFailWithError(const std::string& error) {
    Log("FB Native ad failed to load with error: " + error);
}

void FBNativeAd::NativeAdWillLogImpression() { Log("FB Native ad logged impression."); }

void FBNativeAd::NativeAdDidClick() { Log("FB Native ad clicked."); }

}  // namespace bm
