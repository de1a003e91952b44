#include "platform/services/AnalyticsService.h"

#include "platform/services/ServiceLog.h"

namespace bm {
namespace {
bool facebookInitialized = false;

void Event(const char* service, const char* kind, const std::string& name, nlohmann::json value = nullptr,
           nlohmann::json fields = nlohmann::json::object()) {
    ServiceLog::Record("analytics",
                       {{"service", service}, {"kind", kind}, {"name", name}, {"value", value}, {"fields", fields}});
}
}  // namespace

const char* ProgressionName(AnalyticsService::Progression p) {
    switch (p) {
        case AnalyticsService::Progression::Start: return "Start";
        case AnalyticsService::Progression::Complete: return "Complete";
        case AnalyticsService::Progression::Fail: return "Fail";
    }
    return "Start";
}

void AnalyticsService::GameAnalyticsInitialize() { Event("gameAnalytics", "initialize", ""); }

void AnalyticsService::GameAnalyticsProgression(Progression status, const std::string& name, std::optional<int> score) {
    Event("gameAnalytics", "progression", name, score ? nlohmann::json(*score) : nlohmann::json(nullptr),
          {{"status", ProgressionName(status)}});
}

void AnalyticsService::GameAnalyticsDesign(const std::string& eventId) { Event("gameAnalytics", "design", eventId); }

bool AnalyticsService::FacebookIsInitialized() { return facebookInitialized; }

void AnalyticsService::FacebookInit(std::function<void()> done) {
    Event("facebook", "initialize", "");
    // The local SDK has nothing to wait for: it reports completion at once.
    facebookInitialized = true;
    if (done) done();
}

void AnalyticsService::FacebookActivateApp() { Event("facebook", "activateApp", ""); }

void AnalyticsService::FacebookLogAppEvent(const std::string& name, std::optional<float> valueToSum) {
    Event("facebook", "appEvent", name, valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr));
}

void AnalyticsService::FabricLevelStart(const std::string& levelName) { Event("fabric", "levelStart", levelName); }

void AnalyticsService::FabricLevelEnd(const std::string& levelName, std::optional<int> score,
                                      std::optional<bool> success) {
    nlohmann::json fields = nlohmann::json::object();
    if (success) fields["success"] = *success;
    Event("fabric", "levelEnd", levelName, score ? nlohmann::json(*score) : nlohmann::json(nullptr), fields);
}

void AnalyticsService::FabricCustomEvent(const std::string& name) { Event("fabric", "custom", name); }

void AnalyticsService::RecordCustomException(const std::string& name, const std::string& reason,
                                             const std::string& text) {
    ServiceLog::Record("crashReports", {{"name", name}, {"reason", reason}, {"text", text}});
}

void AnalyticsService::Reset() { facebookInitialized = false; }

}  // namespace bm
