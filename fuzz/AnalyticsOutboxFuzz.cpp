// Analytics outboxes: bytes → the outbox file beside the store, opened as a start of the game opens
// it (the analytics services' start reads the install's values from it), then read as the sender
// reads it for every service and turned into what the collectors are sent; an event is recorded,
// and the file is opened again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSender.h"
#include "platform/services/AnalyticsService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::StartEngine(fuzz::ContentDir());
    fuzz::ResetWorld();
    std::string file = fuzz::WriteInput("analytics.db", data, size);
    fuzz::UseGameSettings();
    std::string error;
    if (!Settings::ApplyOverrideJson({{"analytics", {{"outbox", file}, {"outboxMaxEvents", 1000}}}}, "fuzz", error)) {
        std::fprintf(stderr, "fuzz: %s\n", error.c_str());
        std::abort();
    }

    AnalyticsService::Start();
    AnalyticsOutbox& box = AnalyticsService::Outbox();
    AnalyticsDelivery delivery;
    delivery.userId = box.Meta("userId");
    for (const char* service : {"gameAnalytics", "facebook", "fabric"}) {
        std::vector<std::string> unreadable;
        for (auto& e : box.Oldest(service, 500, &unreadable)) {
            // Dumped as the sender dumps what it sends.
            std::string sent = AnalyticsSender::GameAnalyticsEvent(e, delivery)
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            nlohmann::json plain = e.body;
            plain["id"] = e.id;
            plain["time"] = e.time;
            sent += plain.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        box.Dropped(service);
        box.Count(service);
    }
    AnalyticsService::FabricCustomEvent("fuzz");
    AnalyticsService::FlushLog();
    AnalyticsService::Reset();

    AnalyticsOutbox again;
    again.Open(file, 1000);
    again.Count();
    again.Close();
    // What this input wrote to the log and the service record goes with it, so that only real
    // leaks look like leaks.
    Log::Clear();
    ServiceLog::Clear();
    return 0;
}
