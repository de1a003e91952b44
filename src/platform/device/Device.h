#pragma once
#include <string>
#include <string_view>

namespace bm {

/// Services of the device the game runs on: opening an address in the browser or the store,
/// quitting, keeping the screen awake and the large busy indicator.
class Device {
public:
    /// True for an address the game may hand to the system opener: an http or https address
    /// with a host, or a store address (market:, itms-apps:), without control characters.
    static bool IsOpenableURL(std::string_view url);
    /// `host` and `path` joined by exactly one "/", whatever slashes either brings at the seam
    /// ("https://h/" + "/a" and "https://h" + "a" both give "https://h/a"). An empty path gives
    /// the host without its trailing slashes.
    static std::string JoinURL(std::string_view host, std::string_view path);
    /// Opens `url` with the system opener (xdg-open, started without a shell, the address as one
    /// argument). Every accepted address is recorded in the service log's "opened" section;
    /// headless nothing is started. Other schemes are refused with a log line. False when refused
    /// or when the opener could not be started.
    static bool OpenAddress(const std::string& url);

    /// Asks the program to end after this frame.
    static void Quit();

    /// Keeps the screen from dimming or sleeping while the game runs (windowed: the screen saver
    /// is switched off); headless only the state is kept.
    static void SetScreenAwake(bool awake);
    /// True once the game asked to keep the screen awake.
    static bool ScreenAwake();

    /// Shows the platform's large busy indicator: a spinner drawn over everything, kept in the
    /// objects that survive scene changes. It lets presses through. Given `untilScene`, it hides
    /// itself on the first frame that scene is the active one; without, it stays until hidden.
    static void ShowBusyIndicator(std::string_view untilScene = {});
    /// Hides the busy indicator.
    static void HideBusyIndicator();
    /// True while the busy indicator is shown.
    static bool BusyIndicatorShown();

    /// Name of the busy indicator's root object among the surviving objects.
    static constexpr const char* kBusyIndicatorName = "BusyIndicator";
};

}  // namespace bm
