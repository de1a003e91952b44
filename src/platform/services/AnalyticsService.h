#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace bm {

/// Local stand-in for the outside analytics SDKs (GameAnalytics, Fabric with its crash reporter,
/// Facebook app events). Every call is recorded in the service record: events under "analytics"
/// as {service, kind, name, value, fields}, custom exceptions under "crashReports".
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

    /// Forgets the SDKs' initialised state (tests).
    static void Reset();
};

/// Name of a progression status as recorded ("Start", "Complete", "Fail").
const char* ProgressionName(AnalyticsService::Progression p);

}  // namespace bm
