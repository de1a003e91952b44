#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EnumNames.h"

namespace bm {

/// Screen position of an AdMob banner, numbered as the SDK numbers them.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
BM_ENUM_NAMES(AdPosition, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center");

/// What an SDK tells about one ad it was asked for. Every member may be left empty.
struct AdListener {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void()> opened;
    std::function<void()> started;  ///< a video began to play
    std::function<void(double amount, const std::string& type)> rewarded;
    std::function<void()> closed;
};

/// Local stand-in for the outside ad SDKs (AdMob "admob", Audience Network "audienceNetwork", the
/// engine vendor's video ads "ostrel"). Each network keeps one ad per format ("banner",
/// "interstitial", "rewarded", "native", "video", "rewardedVideo"); a new request replaces it.
/// How each format answers comes from the settings under testAds/<network>/<format> (the vendor
/// under testAds/vendorVideo): `fill` load / fail / never after `loadSeconds`, a shown ad stays up
/// `showSeconds`, then ends by `outcome`; `throwOnShow` makes the SDK throw from Show. Missing
/// formats load after 1 s. The clock is the frame loop's unscaled time, or real time in a window
/// (SetWindowed). A full-screen ad closes by itself at its end, or earlier by CloseFullScreen; a
/// banner shows itself once loaded and stays until hidden. Every request, load,
/// show, close and reward is recorded in the "ads" section of the service record; the SDK's answers arrive at the start
/// of a frame.
class AdService {
public:
    /// Result of a vendor video shown with a result callback.
    enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

    /// One ad on screen, for drawing it.
    struct Shown {
        std::string network, format;
        double elapsed = 0;   ///< seconds since it opened
        double duration = 0;  ///< seconds it stays up (banners: 0, they stay until hidden)
        bool rewarded = false;
    };

    /// Initialises one network's SDK with its app or game id. The vendor's SDK then loads its two
    /// placements by itself, and again after each of their shows.
    static void Initialize(const std::string& network, const std::string& id);
    /// True once Initialize ran for the network in this run.
    static bool IsInitialized(const std::string& network);
    /// Whether the network runs on this device (the vendor service reads testAds/vendorVideo/supported).
    static bool IsSupported(const std::string& network);
    /// Asks the network for an ad of `format`, replacing the one it held; `listener` hears about it.
    static void Request(const std::string& network, const std::string& format, const std::string& unitId,
                        AdListener listener = {});
    /// True when the network's ad of `format` has loaded and has not been shown.
    static bool IsLoaded(const std::string& network, const std::string& format);
    /// Shows the loaded ad; false (and the attempt recorded) when none is loaded. Throws when the
    /// settings say the SDK throws during show.
    static bool Show(const std::string& network, const std::string& format);
    /// Like Show, reporting how the ad ended to `done` (never called when nothing was shown).
    static bool Show(const std::string& network, const std::string& format, std::function<void(ShowResult)> done);
    /// Takes a shown banner off the screen (it stays loaded).
    static void Hide(const std::string& network, const std::string& format);
    /// Drops the network's ad of `format`; nothing more is heard about it.
    static void Dispose(const std::string& network, const std::string& format);
    /// Delivers every answer that is due: loads, failures, the ends of shown ads.
    static void Update();
    /// The texts of a loaded native ad.
    struct NativeContent {
        std::string advertiserName, socialContext, body, sponsored, callToAction;
    };
    /// The texts of the network's native ad (the test service's are fixed).
    static NativeContent Native(const std::string& network);
    /// Ads on screen now, in the order they opened.
    static std::vector<Shown> OnScreen();
    /// True while a full-screen ad is up.
    static bool FullScreenUp();
    /// Ends the full-screen ad on top now (the player's close or skip button): by `outcome` when
    /// given, else as its settings say once it has run its time, else as skipped.
    static void CloseFullScreen(const std::string& outcome = "");
    /// A window: the SDKs count real seconds rather than the frame loop's unscaled time.
    static void SetWindowed(bool on);
    /// The frame hook that calls Update at the start of every frame.
    static class EngineSystem& System();
    /// Forgets every network, ad and pending answer (tests).
    static void Reset();
    /// The ad runtime the engine context owns (networks, ads held, the frame hook).
    static std::unique_ptr<class ContextPart> MakeState();
};

}  // namespace bm
