#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsOutbox.h"

namespace bm {

/// Where and how analytics events are delivered; read from the `analytics` and `http` settings on
/// the main thread and handed to the sender as a copy.
struct AnalyticsDelivery {
    std::string gameAnalyticsEndpoint;  ///< base address; empty: GameAnalytics events stay queued
    std::string gameKey;
    std::string secretKey;         ///< signs GameAnalytics bodies; never logged nor stored
    std::string facebookEndpoint;  ///< empty: Facebook events stay queued
    std::string fabricEndpoint;    ///< empty: Fabric events and crash reports stay queued
    double timeoutSeconds = 10;    ///< one request, connecting included
    std::size_t maxBodyBytes = 4u << 20;
    double retryFirstSeconds = 1;       ///< wait after the first failure; doubles with each further one
    double retryMaxSeconds = 300;       ///< longest wait between tries
    int batchSize = 500;                ///< events in one request at most
    std::string userId;                 ///< this install's id (GameAnalytics user_id)
    std::int64_t sessionNumber = 1;     ///< how many runs this install has had, this one included
    std::string platform = "linux";     ///< GameAnalytics platform: the `platform` setting, else this system's
    std::string osVersion = "linux 0";  ///< GameAnalytics os_version: the platform and this system's version
    /// Seconds to add to this machine's clock for GameAnalytics' client_ts: the server's time of the
    /// init answer (server_ts) less this clock's at that moment; 0 until the init has answered.
    double clockOffsetSeconds = 0;

    /// The settings as they stand now.
    static AnalyticsDelivery FromSettings();
    /// True when at least one service has a collector.
    bool Any() const;
};

/// Takes batches of events from the outbox on its own thread and posts them to their collectors,
/// each service in its own protocol. A batch leaves the outbox after its collector answered 2xx.
/// A refusal of the events (4xx but 401 and 429) drops the events the answer names, else the
/// whole batch, with a warning, and counts them; 401 (a key the collector does not know) and a
/// GameAnalytics init answering `"enabled": false` end delivery to that collector for the run,
/// its events staying queued; 429, 5xx and no answer make the service wait (exponential, with
/// jitter, capped) and try again. Sends nothing while `consent` returns false. Never logs from its
/// thread: lines wait in a queue for TakeLogLines on the main thread.
class AnalyticsSender {
public:
    /// `outbox` is the sender's own connection (or the shared one of an outbox in memory).
    AnalyticsSender(std::shared_ptr<AnalyticsOutbox> outbox, AnalyticsDelivery delivery, std::function<bool()> consent);
    /// Stops with the default wait.
    ~AnalyticsSender();
    AnalyticsSender(const AnalyticsSender&) = delete;
    AnalyticsSender& operator=(const AnalyticsSender&) = delete;

    /// Says that events were queued: a service that is not waiting out a failure sends at once.
    void Wake();
    /// Ends the thread: cancels a request in flight and waits at most `waitSeconds` for it.
    void Stop(double waitSeconds = 2);
    /// Log lines written by the thread since the last call, oldest first.
    std::vector<std::pair<LogLevel, std::string>> TakeLogLines();
    /// Batches the collectors accepted so far (tests, benchmarks).
    std::int64_t AcceptedBatches() const;
    /// Events dropped so far because a collector refused them.
    std::int64_t RejectedEvents() const;

    /// The GameAnalytics event a queued event turns into (tests).
    static nlohmann::json GameAnalyticsEvent(const AnalyticsOutbox::Event& e, const AnalyticsDelivery& d);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace bm
