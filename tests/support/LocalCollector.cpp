/*
 * Runs a small HTTP server on a thread of its own that plays the analytics services and answers as
 * its mode tells it. Start binds the port and routes each POST to Handle, which waits out a stall,
 * applies the mode, checks signature and compression for gameAnalytics, and passes accepted events
 * to Store. Handlers and callers share the modes, events and counters under mutex_. The condition
 * variable changed_ wakes stalled requests as well as callers waiting for events or answers. Stop
 * must release the stalled requests before it joins the thread.
 */
#include "LocalCollector.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/net/Codec.h"

namespace bm::test {
namespace {
// 64 MiB (67,108,864 bytes), the limit given to Gunzip for an unpacked body.
constexpr std::size_t kMaxBody = 64u << 20;
}

LocalCollector::LocalCollector(Options options) : options_(std::move(options)) {}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined here
// if nobody called Stop.
LocalCollector::~LocalCollector() { Stop(); }

// Uses the bound port, not the requested one, so the address is right only after Start has
// succeeded.
std::string LocalCollector::Url() const { return "http://" + options_.host + ":" + std::to_string(port_); }

// Names are case-sensitive. An unknown one leaves mode as it was, so callers can keep their
// default.
bool LocalCollector::ParseMode(const std::string& text, Mode& mode) {
    static const std::map<std::string, Mode> names = {{"accept", Mode::Accept},
                                                      {"refuse", Mode::Refuse},
                                                      {"stall", Mode::Stall},
                                                      {"fail", Mode::Fail},
                                                      {"badSignature", Mode::BadSignature},
                                                      {"busy", Mode::Busy},
                                                      {"rejectNamed", Mode::RejectNamed},
                                                      {"disabled", Mode::Disabled}};
    auto found = names.find(text);
    if (found == names.end()) return false;
    mode = found->second;
    return true;
}

bool LocalCollector::Start() {
    server_ = std::make_unique<httplib::Server>();
    // The path gives the game key and the route: /v2/abc/events calls Handle with "abc" and
    // "events".
    server_->Post(R"(/v2/([^/]+)/(init|events))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string answer;
        res.status = Handle("gameAnalytics", req.matches[1], req.matches[2], req.body,
                            req.get_header_value("Authorization"), req.get_header_value("Content-Encoding"), answer);
        res.set_content(answer, "application/json");
    });
    // Other services post to a path that is just their name, such as /facebook. They have no key
    // or signature, and count as "events" so that the refuse mode applies to them.
    server_->Post(R"(/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string answer;
        res.status = Handle(req.matches[1], "", "events", req.body, "", "", answer);
        res.set_content(answer, "application/json");
    });
    // For a person trying it out: what arrived, and a switch for the answers.
    server_->Get("/events", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json all = nlohmann::json::array();
        for (auto& e : Events()) all.push_back({{"service", e.service}, {"id", e.id}, {"event", e.event}});
        res.set_content(all.dump(2) + "\n", "application/json");
    });
    server_->Get("/mode", [this](const httplib::Request& req, httplib::Response& res) {
        Mode mode;
        // A request without "set" yields an empty text, which is no mode name, and so gets the 400
        // too. Without "service" the mode is set for every service.
        if (!ParseMode(req.get_param_value("set"), mode)) {
            res.status = 400;
            res.set_content("set=accept|refuse|stall|fail|badSignature|busy|rejectNamed|disabled\n", "text/plain");
            return;
        }
        SetMode(mode, req.get_param_value("service"));
        res.set_content("ok\n", "text/plain");
    });
    // Binding happens on the caller's thread, so a port in use is reported by the return value.
    // bind_to_port only tells yes or no, hence the mapping to the port or -1.
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                               : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop that came before the server runs would be lost and leave it listening for ever.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The flag is set and the waiters woken before the join, since a request still held by a stall
// would keep the server thread from ending. A second call finds no server and no joinable thread
// and does nothing more.
void LocalCollector::Stop() {
    stopping_ = true;
    changed_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void LocalCollector::SetMode(Mode mode, const std::string& service) {
    {
        std::lock_guard lock(mutex_);
        // Setting the mode for all drops the per-service ones: after Busy for "facebook", a Fail
        // without a service makes facebook fail too.
        if (service.empty()) modes_.clear();
        modes_[service] = mode;
    }
    changed_.notify_all();
}

// Takes no lock: the caller must hold mutex_. A service's own mode wins, then the one stored under
// "", then Accept.
LocalCollector::Mode LocalCollector::ModeFor(const std::string& service) const {
    auto found = modes_.find(service);
    if (found != modes_.end()) return found->second;
    found = modes_.find("");
    return found == modes_.end() ? Mode::Accept : found->second;
}

// Locks mutex_ itself, so it must be called without it. Its wake-up also serves WaitForEvents:
// Store does not notify, but Handle counts the 200 right after storing.
void LocalCollector::Count(int status) {
    {
        std::lock_guard lock(mutex_);
        ++answers_[status];
    }
    changed_.notify_all();
}

int LocalCollector::Handle(const std::string& service, const std::string& gameKey, const std::string& route,
                           const std::string& body, const std::string& signature, const std::string& encoding,
                           std::string& answer) {
    Mode mode;
    {
        std::unique_lock lock(mutex_);
        // A stalled collector holds the request until it is told otherwise or stops.
        changed_.wait(lock, [&] { return stopping_ || ModeFor(service) != Mode::Stall; });
        // Copied under the lock, so a SetMode that comes later does not change the answer to this
        // request.
        mode = ModeFor(service);
    }
    // Every return of Handle goes through this, which keeps the answer counts complete.
    auto reply = [&](int status, nlohmann::json j) {
        answer = j.dump();
        Count(status);
        return status;
    };
    if (stopping_) return reply(503, {{"error", "stopping"}});
    if (mode == Mode::Fail) return reply(500, {{"error", "failing on request"}});
    // init is let through, so a client can start normally and then have its events refused.
    if (mode == Mode::Refuse && route != "init") return reply(400, {{"error", "refusing on request"}});
    // Answered without touching badSignatures_, which counts only signatures that were really
    // compared and differed.
    if (mode == Mode::BadSignature) return reply(401, {{"error", "signature mismatch"}});
    if (mode == Mode::Busy) return reply(429, {{"error", "too many requests"}});

    std::string text = body;
    if (service == "gameAnalytics") {
        auto secret = options_.secrets.find(gameKey);
        if (secret == options_.secrets.end()) return reply(401, {{"error", "unknown game key"}});
        // The signature covers the bytes sent. The HTTP library may already have inflated a gzip
        // body; the game deflates with zlib's defaults, which are deterministic, so deflating again
        // gives back those very bytes.
        bool raw = body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
                   static_cast<unsigned char>(body[1]) == 0x8b;
        // Bytes that still start with the gzip mark, or were never compressed, are checked as they
        // came; only a body already inflated is packed again.
        std::string sent = encoding == "gzip" && !raw ? Codec::Gzip(body) : body;
        if (Codec::Base64(Codec::HmacSha256(secret->second, sent)) != signature) {
            {
                std::lock_guard lock(mutex_);
                ++badSignatures_;
            }
            return reply(401, {{"error", "signature mismatch"}});
        }
        // An already inflated or plain body is usable as it is, so only raw gzip is unpacked here.
        if (raw) {
            auto inflated = Codec::Gunzip(body, kMaxBody);
            if (!inflated) return reply(400, {{"error", "bad gzip body"}});
            text = *inflated;
        }
        // The disabled mode shows only in this answer; events sent in spite of it are still
        // stored. With the clock at 1000 and clockAheadSeconds at 30, server_ts is 1030.
        if (route == "init")
            return reply(200, {{"enabled", mode != Mode::Disabled},
                               {"server_ts", std::time(nullptr) + options_.clockAheadSeconds},
                               {"flags", nlohmann::json::array()}});
    }
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // gets the same 400.
    nlohmann::json events = nlohmann::json::parse(text, nullptr, false);
    if (!events.is_array()) return reply(400, {{"error", "the body is not a JSON array"}});
    // One bad name turns down the whole batch: of three events with one named "RejectedX", the
    // answer lists that one and none of the three is stored.
    if (mode == Mode::RejectNamed) {
        nlohmann::json errors = nlohmann::json::array();
        for (const auto& e : events) {
            const std::string what = e.is_object() ? e.value("event_id", e.value("name", "")) : "";
            if (what.find("Rejected") != std::string::npos)
                errors.push_back({{"event", e}, {"errors", {{{"error_type", "not_in_range"}, {"path", "/event_id"}}}}});
        }
        if (!errors.empty()) return reply(400, errors);
    }
    Store(service, events);
    return reply(200, nlohmann::json::object());
}

// Keeps the first event of each id and counts later ones, across batches and services: ids A, B, A
// add two events and one repeat. Events without an id are all kept, as they cannot be compared.
void LocalCollector::Store(const std::string& service, const nlohmann::json& events) {
    std::lock_guard lock(mutex_);
    std::ofstream out;
    // Opened for appending, so lines from earlier batches and runs stay.
    if (!options_.storeFile.empty()) out.open(options_.storeFile, std::ios::app);
    for (const auto& e : events) {
        std::string id = e.value("event_uuid", e.value("id", ""));
        if (!id.empty() && !seen_.insert(id).second) {
            ++repeats_;
            continue;
        }
        events_.push_back({service, id, e});
        if (out) out << nlohmann::json{{"service", service}, {"id", id}, {"event", e}}.dump() << "\n";
    }
}

// Returns a copy, so the caller can go through it while requests add more events.
std::vector<LocalCollector::Stored> LocalCollector::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

int LocalCollector::Repeats() const {
    std::lock_guard lock(mutex_);
    return repeats_;
}

int LocalCollector::BadSignatures() const {
    std::lock_guard lock(mutex_);
    return badSignatures_;
}

std::map<int, int> LocalCollector::Answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
}

// Returns at once if enough events are already there, and false if the time runs out first.
bool LocalCollector::WaitForEvents(size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return events_.size() >= count; });
}

// Counts run from the collector's creation, so answers given before the call count too: after one
// 200, waiting for two needs just one more.
bool LocalCollector::WaitForAnswers(int status, int count, double seconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        auto f = answers_.find(status);
        return f != answers_.end() && f->second >= count;
    });
}

}  // namespace bm::test
