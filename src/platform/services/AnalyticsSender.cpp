#include "platform/services/AnalyticsSender.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <random>
#include <set>

#include "platform/device/Settings.h"
#include "platform/net/Codec.h"
#include "platform/net/HttpClient.h"

namespace bm {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kServices[] = {"gameAnalytics", "facebook", "fabric"};
constexpr const char* kSdkVersion = "rest api v2";

// This system's name and version as GameAnalytics spells them: "linux" and up to three numbers of
// the kernel release ("6.1.0" of "6.1.0-18-amd64").
std::pair<std::string, std::string> ThisSystem() {
    utsname u{};
    if (uname(&u) != 0) return {"linux", "0"};
    std::string name = u.sysname;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "darwin") name = "mac_osx";
    std::string version;
    int numbers = 0;
    for (const char* p = u.release; *p && numbers < 3; ++numbers) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        if (numbers) version += '.';
        while (std::isdigit(static_cast<unsigned char>(*p))) version += *p++;
        if (*p != '.') break;
        ++p;
    }
    return {name, version.empty() ? "0" : version};
}

// Keeps the paths appended later from starting with a double slash: "base//" becomes "base". A
// string of nothing but slashes becomes empty, which counts as no collector.
std::string TrimSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// A member of a body read by the type it must have, else `fallback`: a body of another shape
// sends less, it never stops the sender.
std::string TextOf(const nlohmann::json& j, const char* key, const char* fallback = "") {
    if (!j.is_object()) return fallback;
    auto found = j.find(key);
    return found != j.end() && found->is_string() ? found->get<std::string>() : fallback;
}

const nlohmann::json* NumberOf(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto found = j.find(key);
    return found != j.end() && found->is_number() ? &*found : nullptr;
}

}  // namespace

AnalyticsDelivery AnalyticsDelivery::FromSettings() {
    AnalyticsDelivery d;
    d.gameAnalyticsEndpoint = TrimSlash(Settings::String("/analytics/gameAnalytics/endpoint"));
    d.gameKey = Settings::String("/analytics/gameAnalytics/gameKey");
    d.secretKey = Settings::String("/analytics/gameAnalytics/secretKey");
    d.facebookEndpoint = Settings::String("/analytics/facebook/endpoint");
    d.fabricEndpoint = Settings::String("/analytics/fabric/endpoint");
    HttpRequest http = HttpClient::FromSettings("POST", "");
    d.timeoutSeconds = http.timeoutSeconds;
    d.maxBodyBytes = http.maxBodyBytes;
    d.retryFirstSeconds = std::max(0.001, Settings::Number("/analytics/retry/firstSeconds", d.retryFirstSeconds));
    d.retryMaxSeconds =
        std::max(d.retryFirstSeconds, Settings::Number("/analytics/retry/maxSeconds", d.retryMaxSeconds));
    d.batchSize = std::max(1, static_cast<int>(Settings::Number("/analytics/batchSize", d.batchSize)));
    // A phone's platform when the settings name one (the game stands in for it), else this system.
    const auto [system, version] = ThisSystem();
    const std::string platform = Settings::String("/platform");
    d.platform = platform == "android" || platform == "ios" ? platform : system;
    d.osVersion = d.platform + " " + version;
    return d;
}

bool AnalyticsDelivery::Any() const {
    return !gameAnalyticsEndpoint.empty() || !facebookEndpoint.empty() || !fabricEndpoint.empty();
}

nlohmann::json AnalyticsSender::GameAnalyticsEvent(const AnalyticsOutbox::Event& e, const AnalyticsDelivery& d) {
    const nlohmann::json& b = e.body;
    std::string kind = TextOf(b, "kind");
    // Seconds since 1970 as a whole number; a time no clock gives is sent as 0, not converted.
    const bool plausible = std::isfinite(e.time) && std::fabs(e.time) < 1e15;
    nlohmann::json out = {{"v", 2},
                          {"event_uuid", e.id},
                          {"user_id", d.userId},
                          {"session_id", e.session},
                          {"session_num", d.sessionNumber},
                          {"client_ts", plausible ? static_cast<std::int64_t>(e.time + d.clockOffsetSeconds) : 0},
                          {"sdk_version", kSdkVersion},
                          {"os_version", d.osVersion},
                          {"manufacturer", "unknown"},
                          {"device", "unknown"},
                          {"platform", d.platform}};
    const nlohmann::json* value = NumberOf(b, "value");
    if (kind == "sessionStart") {
        out["category"] = "user";
    } else if (kind == "sessionEnd") {
        // A session a crash left open is ended by the next run, under its own number.
        out["category"] = "session_end";
        out["length"] = value && value->is_number_integer() ? *value : nlohmann::json(0);
        const nlohmann::json* number =
            b.is_object() && b.contains("fields") ? NumberOf(b["fields"], "sessionNum") : nullptr;
        if (number && number->is_number_integer()) out["session_num"] = *number;
    } else if (kind == "progression") {
        std::string status = b.is_object() && b.contains("fields") ? TextOf(b["fields"], "status", "Start") : "Start";
        out["category"] = "progression";
        out["event_id"] = status + ":" + TextOf(b, "name");
        if (value) out["score"] = *value;
        // Complete and Fail say which try of the level they end.
        const nlohmann::json* attempt =
            b.is_object() && b.contains("fields") ? NumberOf(b["fields"], "attempt") : nullptr;
        if (attempt && attempt->is_number_integer() && (status == "Complete" || status == "Fail"))
            out["attempt_num"] = *attempt;
    } else {
        out["category"] = "design";
        out["event_id"] = TextOf(b, "name");
        if (value) out["value"] = *value;
    }
    return out;
}

struct AnalyticsSender::Shared {
    std::shared_ptr<AnalyticsOutbox> outbox;
    AnalyticsDelivery delivery;
    std::function<bool()> consent;

    std::mutex mutex;
    std::condition_variable wake;
    // Remembers a Wake that comes while the thread is sending; the condition variable alone would
    // lose it, and new events would wait for the timeout.
    bool woken = false;
    bool stopping = false;
    std::atomic<bool> cancel{false};
    std::vector<std::pair<LogLevel, std::string>> lines;
    std::atomic<std::int64_t> accepted{0};

    std::atomic<std::int64_t> rejected{0};

    struct Service {
        std::string name, url;
        int failures = 0;
        Clock::time_point retryAt{};
        bool initialised = false;  // GameAnalytics: the init call of this run has been accepted
        bool stopped = false;      // nothing more goes to this collector in this run (401, or switched off)
    };
    std::vector<Service> services;
    std::mt19937 random{std::random_device{}()};

    void Say(LogLevel level, std::string text) {
        std::lock_guard lock(mutex);
        lines.emplace_back(level, std::move(text));
    }

    HttpResponse Post(const std::string& url, std::string body, std::vector<std::pair<std::string, std::string>> h) {
        HttpRequest r;
        r.method = "POST";
        r.url = url;
        r.body = std::move(body);
        r.headers = std::move(h);
        r.timeoutSeconds = delivery.timeoutSeconds;
        r.maxBodyBytes = delivery.maxBodyBytes;
        r.cancel = &cancel;
        return HttpClient::Send(r);
    }

    // GameAnalytics signs the exact bytes of the body (gzipped ones for event batches).
    std::string Signature(const std::string& body) const {
        return Codec::Base64(Codec::HmacSha256(delivery.secretKey, body));
    }

    // Ends delivery to one collector for the rest of the run; its events stay queued for the next.
    void StopService(Service& s, const std::string& why) {
        s.stopped = true;
        Say(LogLevel::Warning, "Analytics: " + s.name + " collector " + why +
                                   "; nothing more is sent to it in this run, its events stay queued");
    }

    // GameAnalytics' init call, once a run before the first batch: false when it failed (said, and
    // backed off or stopped) or when the answer switches the game off for this run.
    bool Init(Service& s) {
        if (s.initialised) return true;
        std::string init = nlohmann::json{
            {"platform", delivery.platform},
            {"os_version", delivery.osVersion},
            {"sdk_version",
             kSdkVersion}}.dump();
        std::string signature = Signature(init);
        HttpResponse r = Post(s.url + "/init", std::move(init),
                              {{"Content-Type", "application/json"}, {"Authorization", signature}});
        if (cancel) return false;
        if (!r.Ok()) {
            if (r.error.empty() && r.status == 401)
                StopService(s, "refused the game key (the init answered HTTP 401)");
            else
                Failed(s, "init " + (r.error.empty() ? "answered HTTP " + std::to_string(r.status) : r.error),
                       std::nullopt);
            return false;
        }
        const nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
        if (answer.is_object() && answer.contains("enabled") && answer["enabled"].is_boolean() &&
            !answer["enabled"].get<bool>()) {
            StopService(s, "answered the init with \"enabled\": false");
            return false;
        }
        // Event times are this machine's clock set right by the server's, in the whole seconds
        // server_ts counts; a clock within a second of the server's is right as it is.
        if (const nlohmann::json* server = NumberOf(answer, "server_ts");
            server && std::isfinite(server->get<double>()) && std::fabs(server->get<double>()) < 1e15) {
            const double now =
                std::floor(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
            const double offset = std::floor(server->get<double>()) - now;
            delivery.clockOffsetSeconds = std::fabs(offset) <= 1 ? 0 : offset;
        }
        s.initialised = true;
        return true;
    }

    HttpResponse SendGameAnalytics(Service& s, const std::vector<AnalyticsOutbox::Event>& batch, std::int64_t dropped) {
        (void)s;
        nlohmann::json events = nlohmann::json::array();
        for (const auto& e : batch) events.push_back(AnalyticsSender::GameAnalyticsEvent(e, delivery));
        if (dropped > 0) {
            AnalyticsOutbox::Event report;
            report.session = batch.empty() ? "" : batch.back().session;
            report.time = static_cast<double>(std::time(nullptr));
            report.body = {{"kind", "design"}, {"name", "Outbox:Dropped"}, {"value", dropped}};
            events.push_back(AnalyticsSender::GameAnalyticsEvent(report, delivery));
        }
        std::string body = Codec::Gzip(events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        std::string signature = Signature(body);
        return Post(s.url + "/events", std::move(body),
                    {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}, {"Authorization", signature}});
    }

    HttpResponse SendJson(Service& s, const std::vector<AnalyticsOutbox::Event>& batch, std::int64_t dropped) {
        nlohmann::json events = nlohmann::json::array();
        for (const auto& e : batch) {
            nlohmann::json j = e.body.is_object() ? e.body : nlohmann::json{{"body", e.body}};
            j["id"] = e.id;
            j["time"] = e.time;
            j["session"] = e.session;
            events.push_back(std::move(j));
        }
        if (dropped > 0) events.push_back({{"kind", "outboxDropped"}, {"name", "dropped"}, {"value", dropped}});
        return Post(s.url, events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    {{"Content-Type", "application/json"}});
    }

    // One try of one service; true when a batch was delivered or unreadable events were taken out
    // (more may be waiting).
    bool Try(Service& s) {
        std::vector<std::string> unreadable;
        auto batch = outbox->Oldest(s.name, delivery.batchSize, &unreadable);
        if (!unreadable.empty()) {
            std::string shown;
            for (std::size_t i = 0; i < unreadable.size() && i < 4; ++i) shown += (i ? "; " : "") + unreadable[i];
            Say(LogLevel::Warning, "Analytics: " + std::to_string(unreadable.size()) + " queued " + s.name +
                                       " events could not be read and were dropped (" + shown + ")");
        }
        std::int64_t dropped = outbox->Dropped(s.name);
        if (batch.empty() && dropped == 0) return !unreadable.empty();
        if (s.name == "gameAnalytics" && !Init(s)) return false;
        HttpResponse r = s.name == "gameAnalytics" ? SendGameAnalytics(s, batch, dropped) : SendJson(s, batch, dropped);
        if (cancel) return false;
        if (r.Ok()) {
            std::vector<std::int64_t> seqs;
            for (const auto& e : batch) seqs.push_back(e.seq);
            if (!outbox->Remove(seqs) || (dropped > 0 && !outbox->ForgetDropped(s.name, dropped)))
                Say(LogLevel::Warning, "Analytics: " + s.name +
                                           " accepted a batch the outbox could not remove; "
                                           "it will be sent again");
            if (s.failures > 0) Say(LogLevel::Info, "Analytics: " + s.name + " collector reached again");
            s.failures = 0;
            accepted++;
            return true;
        }
        const bool answered = r.error.empty();
        if (answered && r.status == 401) {
            StopService(s, "refused the key (HTTP 401)");
            return false;
        }
        // Any other refusal is about the events themselves: sending them again would be refused again
        // and, the oldest going first, hold back every later event. 429 (too many requests) and the
        // 5xx answers are the collector's own trouble and are waited out.
        if (answered && r.status >= 400 && r.status < 500 && r.status != 429) {
            Reject(s, batch, dropped, r);
            return true;
        }
        Failed(s, answered ? "answered HTTP " + std::to_string(r.status) : r.error, batch.size());
        return false;
    }

    // Drops what a collector refused: the events its answer names (GameAnalytics names each
    // rejected event with its errors), else the whole batch.
    void Reject(Service& s, const std::vector<AnalyticsOutbox::Event>& batch, std::int64_t dropped,
                const HttpResponse& r) {
        std::set<std::string> named;
        const nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
        if (answer.is_array())
            for (const auto& item : answer) {
                const nlohmann::json& event = item.is_object() && item.contains("event") ? item["event"] : item;
                std::string id = TextOf(event, "event_uuid");
                if (id.empty()) id = TextOf(event, "id");
                if (!id.empty()) named.insert(id);
            }
        std::vector<std::int64_t> seqs;
        for (const auto& e : batch)
            if (named.empty() || named.count(e.id)) seqs.push_back(e.seq);
        if (seqs.empty())  // the answer names none of the batch's events: the batch goes
            for (const auto& e : batch) seqs.push_back(e.seq);
        const bool whole = seqs.size() == batch.size();
        rejected += static_cast<std::int64_t>(seqs.size());
        std::string excerpt = r.body.substr(0, 200);
        for (char& c : excerpt)
            if (c == '\n' || c == '\r') c = ' ';
        Say(LogLevel::Warning, "Analytics: " + s.name + " collector refused " + std::to_string(seqs.size()) +
                                   (whole ? " events (the batch)" : " of the batch's events it named") + " with HTTP " +
                                   std::to_string(r.status) + " (" + excerpt + "); they are dropped, " +
                                   std::to_string(rejected.load()) + " in this run");
        if (!outbox->Remove(seqs) || (whole && dropped > 0 && !outbox->ForgetDropped(s.name, dropped)))
            Say(LogLevel::Warning, "Analytics: " + s.name + " refused events the outbox could not remove");
        s.failures = 0;
    }

    // Counts a failed try and sets when the service is tried again.
    void Failed(Service& s, const std::string& why, std::optional<std::size_t> queued) {
        ++s.failures;
        double wait = std::min(delivery.retryMaxSeconds, delivery.retryFirstSeconds * std::pow(2.0, s.failures - 1));
        // Jitter between half and the whole wait, so many clients do not come back in step.
        wait *= std::uniform_real_distribution<double>(0.5, 1.0)(random);
        s.retryAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", wait);
        Say(LogLevel::Warning,
            "Analytics: " + s.name + " collector " + why + "; " +
                (queued ? std::to_string(*queued) + " events stay" : std::string("its events stay")) +
                " queued, next try in " + seconds + " s");
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            lock.unlock();
            bool delivered = false;
            auto next = Clock::now() + std::chrono::seconds(1);  // consent is looked at again by then
            if (consent()) {
                for (auto& s : services) {
                    if (cancel) break;
                    if (s.stopped) continue;
                    if (Clock::now() < s.retryAt) {
                        next = std::min(next, s.retryAt);
                        continue;
                    }
                    // Nothing leaves this thread: whatever goes wrong in a try is said and the
                    // service backs off like a failing collector, its events still queued.
                    try {
                        delivered = Try(s) || delivered;
                    } catch (const std::exception& e) {
                        Failed(s, std::string("was not reached (") + e.what() + ")", std::nullopt);
                    }
                    if (s.failures > 0) next = std::min(next, s.retryAt);
                }
            }
            lock.lock();
            if (delivered || stopping) continue;
            wake.wait_until(lock, next, [this] { return woken || stopping; });
            woken = false;
        }
    }
};

AnalyticsSender::AnalyticsSender(std::shared_ptr<AnalyticsOutbox> outbox, AnalyticsDelivery delivery,
                                 std::function<bool()> consent)
    : shared_(std::make_shared<Shared>()) {
    shared_->outbox = std::move(outbox);
    shared_->consent = std::move(consent);
    std::string ga = delivery.gameAnalyticsEndpoint.empty()
                         ? std::string()
                         : delivery.gameAnalyticsEndpoint + "/v2/" + delivery.gameKey;
    const std::string urls[] = {ga, delivery.facebookEndpoint, delivery.fabricEndpoint};
    for (int i = 0; i < 3; ++i)
        if (!urls[i].empty()) shared_->services.push_back({kServices[i], urls[i]});
    shared_->delivery = std::move(delivery);
    auto shared = shared_;
    thread_ = std::thread([shared] { shared->Run(); });
}

AnalyticsSender::~AnalyticsSender() { Stop(); }

void AnalyticsSender::Wake() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->woken = true;
    }
    shared_->wake.notify_one();
}

void AnalyticsSender::Stop(double waitSeconds) {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->cancel = true;
    shared_->wake.notify_one();
    // A request in flight sees the cancel within about a second; a thread that still has not ended
    // then is left to finish alone (it owns what it uses), so quitting never hangs on the network.
    auto done = std::async(std::launch::async, [t = std::move(thread_)]() mutable { t.join(); });
    if (done.wait_for(std::chrono::duration<double>(waitSeconds)) != std::future_status::ready) {
        Log::Warning("Analytics: the sender did not stop within the wait; quitting without it");
        // The destructor of a future from std::async blocks until its task ends, which would undo
        // the time limit here, so a detached thread takes the future and does the waiting.
        std::thread([d = std::move(done)]() mutable { d.wait(); }).detach();
    }
}

std::vector<std::pair<LogLevel, std::string>> AnalyticsSender::TakeLogLines() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->lines, {});
}

std::int64_t AnalyticsSender::AcceptedBatches() const { return shared_->accepted; }
std::int64_t AnalyticsSender::RejectedEvents() const { return shared_->rejected; }

}  // namespace bm
