#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bm {

class AnalyticsOutbox;

/// The game's side of the outside analytics SDKs (GameAnalytics, Fabric with its crash reporter,
/// Facebook app events). Every call is recorded in the service record: events under "analytics"
/// as {service, kind, name, value, fields}, custom exceptions under "crashReports". Every event is
/// also committed to the durable outbox before the call returns; when a collector is configured, a
/// sender thread delivers the outbox to it (only once "PolicyAgreed" is 1 in the store).
class AnalyticsService {
public:
    /// Progression status of a GameAnalytics progression event.
    enum class Progression { Start, Complete, Fail };

    /// GameAnalytics: initialise the SDK.
    static void GameAnalyticsInitialize();
    /// GameAnalytics: progression event with one progression name and an optional score.
    static void GameAnalyticsProgression(Progression status, const std::string& name,
                                         std::optional<int> score = std::nullopt);
    /// GameAnalytics: design event with an event id.
    static void GameAnalyticsDesign(const std::string& eventId);

    /// Facebook: true once Init has completed in this run.
    static bool FacebookIsInitialized();
    /// Facebook: initialise; `done` (may be empty) runs when the SDK reports completion.
    static void FacebookInit(std::function<void()> done);
    /// Facebook: mark the app as activated.
    static void FacebookActivateApp();
    /// Facebook: app event by name with an optional value to sum.
    static void FacebookLogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt);

    /// Fabric: level-start event.
    static void FabricLevelStart(const std::string& levelName);
    /// Fabric: level-end event; score and success are left out when not given.
    static void FabricLevelEnd(const std::string& levelName, std::optional<int> score = std::nullopt,
                               std::optional<bool> success = std::nullopt);
    /// Fabric: custom event by name.
    static void FabricCustomEvent(const std::string& name);
    /// Fabric crash reporting: a custom exception with a name, a reason and a stack text.
    static void RecordCustomException(const std::string& name, const std::string& reason, const std::string& text);

    /// Opens the outbox named by the settings (a relative name sits beside the store file; with the
    /// store in memory the outbox is in memory too) and starts the sender when a collector is
    /// configured. Idempotent; the first event starts it as well.
    static void Start();
    /// Stops the sender, waiting at most `waitSeconds` for a request in flight, and closes the outbox.
    static void Shutdown(double waitSeconds = 2);
    /// The outbox of this run (started on first use).
    static AnalyticsOutbox& Outbox();
    /// Writes the sender's pending log lines to the log (each frame; at shutdown).
    static void FlushLog();

    /// Forgets the SDKs' initialised state and shuts the outbox (tests).
    static void Reset();
    /// The analytics runtime the engine context owns (outbox, sender, session).
    static std::unique_ptr<class ContextPart> MakeState();
};

/// Name of a progression status as recorded ("Start", "Complete", "Fail").
const char* ProgressionName(AnalyticsService::Progression p);

}  // namespace bm
