/*
 * Keeps the state of one ad through request, load, show and close. The held flag covers the time
 * from request to disposal, while isLoaded covers only the time from load to show. Adapters pass
 * in their own listener and call Closed at the end.
 */
#include "ads/FullScreenAd.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

namespace {
constexpr const char* kNetwork = "audienceNetwork";
}  // namespace

void FullScreenAd::Bind(TypeBuilder<FullScreenAd>& t) {
    STATE(t, isLoaded);
    STATE(t, didClose);
}

FullScreenAd::FullScreenAd(const char* format, const char* kind, const char* loading)
    : format_(format), kind_(kind), loading_(loading) {}

void FullScreenAd::Request(const std::string& placement, AdListener l) {
    Log::Info(std::string("FB Loading ") + loading_ + " ad...");
    held = true;
    Ref<FullScreenAd> self(this);
    // These three assignments replace anything the adapter put in the same slots; its close and
    // reward answers pass through untouched.
    l.loaded = [self] {
        if (self) self->Loaded();
    };
    l.failed = [self](const std::string& e) {
        if (self) self->FailedToLoad(e);
    };
    l.opened = [self] {
        if (self) self->LoggedImpression();
    };
    AdService::Request(kNetwork, format_, placement, std::move(l));
}

bool FullScreenAd::Show() {
    if (!isLoaded) {
        Log::Info("FB Ad not loaded. Click load to request an ad.");
        return false;
    }
    AdService::Show(kNetwork, format_);
    // Cleared at once, so a second Show before another load returns false.
    isLoaded = false;
    return true;
}

void FullScreenAd::Loaded() {
    Log::Info(std::string("FB ") + kind_ + " ad loaded.");
    isLoaded = true;
    // Reset on load, so ClosedByPlayer speaks of this ad and not of the one before.
    didClose = false;
    Log::Info(std::string("FB Ad loaded and is ") + (held ? "valid" : "invalid") + ". Click show to present!");
}

void FullScreenAd::FailedToLoad(const std::string& error) {
    Log::Info(std::string("FB ") + kind_ + " ad failed to load with error: " + error);
    Log::Info(std::string("FB ") + kind_ + " ad failed to load. Check console for details.");
}

void FullScreenAd::LoggedImpression() { Log::Info(std::string("FB ") + kind_ + " ad logged impression."); }

void FullScreenAd::Clicked() { Log::Info(std::string("FB ") + kind_ + " ad clicked."); }

void FullScreenAd::Closed() {
    didClose = true;
    AdService::Dispose(kNetwork, format_);
    held = false;
}

void FullScreenAd::Removed() {
    // Closed already disposes and clears the flag, so only an ad still loading, waiting or showing
    // is disposed here.
    if (held) AdService::Dispose(kNetwork, format_);
    held = false;
    Log::Info(std::string("FB ") + kind_ + "AdTest was destroyed!");
}

}  // namespace bm
