#pragma once
// A real HTTP collector on 127.0.0.1 for the analytics sender: GameAnalytics' v2 API (init and
// signed, gzipped event batches) and plain JSON batches for the other services. It keeps what it
// accepted (in memory, and as JSON lines in a file when one is named), drops repeated event ids,
// and on request refuses, stalls, fails or answers that the signature is bad.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace bm::test {

class LocalCollector {
public:
    /// How the collector answers: accept (200), refuse (400 to every batch), stall (no answer until told or
    /// stopped), fail (500), badSignature (401 as if the signature did not match), busy (429),
    /// rejectNamed (400 naming, as GameAnalytics does, each event whose event_id or name holds
    /// "Rejected", when a batch has one; other batches are taken in), disabled (GameAnalytics' init
    /// answers "enabled": false).
    enum class Mode { Accept, Refuse, Stall, Fail, BadSignature, Busy, RejectNamed, Disabled };

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;                                ///< 0: any free port
        std::map<std::string, std::string> secrets;  ///< GameAnalytics game key -> secret key
        std::string storeFile;                       ///< JSON lines of accepted events; empty: memory only
        long clockAheadSeconds = 0;                  ///< the init's server_ts runs this far ahead of this clock
    };

    /// One accepted event.
    struct Stored {
        std::string service;  ///< "gameAnalytics" or the path's first segment ("facebook", "fabric")
        std::string id;       ///< the event's id
        nlohmann::json event;
    };

    explicit LocalCollector(Options options);
    ~LocalCollector();
    LocalCollector(const LocalCollector&) = delete;
    LocalCollector& operator=(const LocalCollector&) = delete;

    /// Binds and serves from a thread of its own; false when the address cannot be bound.
    bool Start();
    void Stop();
    int Port() const { return port_; }
    /// "http://host:port".
    std::string Url() const;

    /// How every later request is answered ("" for all services, or one service).
    void SetMode(Mode mode, const std::string& service = "");
    static bool ParseMode(const std::string& text, Mode& mode);

    std::vector<Stored> Events() const;
    /// Events that arrived again after they had been accepted (dropped by id).
    int Repeats() const;
    /// Requests whose GameAnalytics signature did not match.
    int BadSignatures() const;
    /// Requests answered so far, by status.
    std::map<int, int> Answers() const;
    /// Waits until at least `count` events are stored or `seconds` pass; true when they are.
    bool WaitForEvents(size_t count, double seconds) const;
    /// Waits until at least `count` requests have been answered with `status`.
    bool WaitForAnswers(int status, int count, double seconds) const;

private:
    Mode ModeFor(const std::string& service) const;
    int Handle(const std::string& service, const std::string& gameKey, const std::string& route,
               const std::string& body, const std::string& signature, const std::string& encoding, std::string& answer);
    void Store(const std::string& service, const nlohmann::json& events);
    void Count(int status);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Mode> modes_;  // "" is every service
    std::vector<Stored> events_;
    std::set<std::string> seen_;
    int repeats_ = 0;
    int badSignatures_ = 0;
    std::map<int, int> answers_;
};

}  // namespace bm::test
