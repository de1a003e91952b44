/*
 * Sends the game's start and its level results to Fabric, GameAnalytics and Facebook. Created
 * makes the object reachable through `instance` and brings up Facebook, and Started schedules
 * Game_Start, which brings up GameAnalytics. Level_Up and Level_Failed then send one event to each
 * service. Available may return null, so its callers must check.
 */
#include "analytics/My_Game_Analytics.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AnalyticsService.h"
#include "shell/Preferences.h"

namespace bm {

namespace {
void ActivateAndReportStart() {
    AnalyticsService::FacebookActivateApp();
    AnalyticsService::FacebookLogAppEvent("Brindlemoor Game is Start");
}
}  // namespace

void My_Game_Analytics::Bind(TypeBuilder<My_Game_Analytics>& t) {
    CALL(t, Game_Start);
    CALL(t, Level_Up);
    CALL(t, Level_Failed);
}

// Returned by reference so that Created can fill it on first use. The static pointer keeps the
// function alive for the rest of the run, even after the reporter that made it is gone.
std::shared_ptr<std::function<void()>>& My_Game_Analytics::InitCallback() {
    static std::shared_ptr<std::function<void()>> callback;
    return callback;
}

My_Game_Analytics* My_Game_Analytics::Available() {
    if (instance) {
        absenceTold = false;  // should it go again, that is news worth one more line
        return instance.Get();
    }
    // The flag is cleared whenever a reporter is found, so each absence gets one line, not each
    // call.
    if (!absenceTold)
        Log::Info(
            "My_Game_Analytics: no analytics reporter is running (its opening scene was not loaded); "
            "level results are not reported");
    absenceTold = true;
    return nullptr;
}

void My_Game_Analytics::Created() {
    // A reporter created later replaces the earlier one.
    instance = this;
    try {
        // When Facebook is already up, no callback is needed and the start is reported at once;
        // otherwise the report waits for the initialisation. The callback uses nothing of this
        // object, so it may run after the object is gone.
        if (AnalyticsService::FacebookIsInitialized()) {
            ActivateAndReportStart();
        } else {
            auto& callback = InitCallback();
            if (!callback) callback = std::make_shared<std::function<void()>>(ActivateAndReportStart);
            AnalyticsService::FacebookInit(*callback);
        }
    } catch (const std::exception& e) {
        // The failure is recorded and goes no further; `instance` stays set, so level results are
        // still reported.
        AnalyticsService::RecordCustomException("Facebook Exception", "Initialization Problem Detials: ", e.what());
    }
}

void My_Game_Analytics::Started() { CallLater("Game_Start", 3); }

void My_Game_Analytics::Game_Start() {
    AnalyticsService::FabricLevelStart("Brindlemoor V(1.8) (Ostrel 2.18.2.1)");
    try {
        // Initialisation comes before the first progression event; if it throws, that event is
        // skipped and the exception is recorded.
        AnalyticsService::GameAnalyticsInitialize();
        AnalyticsService::GameAnalyticsProgression(AnalyticsService::Progression::Start, "Brindlemoor");
        Log::Info("event send");
    } catch (const std::exception& e) {
        Log::Info("Exception send");
        AnalyticsService::RecordCustomException("Game Analytics Exception",
                                                "Initialization Problem Detials: ", e.what());
    }
}

void My_Game_Analytics::Level_Up(int Level_Number) {
    AnalyticsService::FabricLevelEnd("Level Complete " + std::to_string(Preferences::Instance().Level()));
    AnalyticsService::GameAnalyticsProgression(AnalyticsService::Progression::Complete, "Level Completed ",
                                               Level_Number);
    AnalyticsService::FacebookLogAppEvent("Level Completed  ", static_cast<float>(Level_Number));
}

void My_Game_Analytics::Level_Failed(int Level_Number) {
    // Level 7 gives Fabric the text "Failed At Level 7", while the other two get a fixed text and
    // the number as a separate value.
    AnalyticsService::FabricCustomEvent("Failed At Level " + std::to_string(Level_Number));
    AnalyticsService::GameAnalyticsProgression(AnalyticsService::Progression::Fail, "Failed At Level ", Level_Number);
    AnalyticsService::FacebookLogAppEvent("Failed At Level ", static_cast<float>(Level_Number));
}

}  // namespace bm
