#pragma once
#include <functional>
#include <string>

#include "platform/core/TypeRegistry.h"

namespace bm {

/// Screen position of an AdMob banner, numbered as the SDK numbers them.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
BM_ENUM_NAMES(AdPosition, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center");

/// Local stand-in for the outside ad SDKs (AdMob, Audience Network, the engine vendor's video ads).
/// Every request, show attempt and initialisation is recorded in the "ads" section of the service
/// record. For now no format ever loads, so every show attempt fails and nothing is drawn.
class AdService {
public:
    /// Result of a vendor video shown with a result callback.
    enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

    /// Initialises one network's SDK with its app or game id.
    static void Initialize(const std::string& network, const std::string& id);
    /// True once Initialize ran for the network in this run.
    static bool IsInitialized(const std::string& network);
    /// Whether the network runs on this device (the vendor service reads testAds/vendorVideo/supported).
    static bool IsSupported(const std::string& network);
    /// Asks the network for an ad of `format` ("banner", "interstitial", "rewarded", "video", ...).
    static void Request(const std::string& network, const std::string& format, const std::string& unitId);
    /// True when an ad of `format` has loaded and has not been shown.
    static bool IsLoaded(const std::string& network, const std::string& format);
    /// Tries to show a loaded ad; false (and an attempt recorded) when none is loaded.
    static bool Show(const std::string& network, const std::string& format);
    /// Like Show, reporting how the ad ended to `done` (never called when nothing was shown).
    static bool Show(const std::string& network, const std::string& format, std::function<void(ShowResult)> done);
    /// Forgets every initialised network (tests).
    static void Reset();
};

}  // namespace bm
