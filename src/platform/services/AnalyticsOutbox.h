#pragma once
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bm {

/// The durable queue of analytics events waiting for their collectors, in SQLite (WAL, synchronous
/// NORMAL): an event added is committed before Add returns, so a killed process keeps it. Events
/// leave only through Remove, after a collector accepted them. Holding more than the cap, the
/// oldest events are dropped and counted per service, so the count itself can be reported.
/// One object is one connection, safe to share between threads; two objects may open one file.
class AnalyticsOutbox {
public:
    /// One queued event.
    struct Event {
        std::int64_t seq = 0;  ///< position in the queue (grows with every event added)
        std::string id;        ///< unique id, sent along so that collectors can drop repeats
        std::string service;   ///< "gameAnalytics", "facebook" or "fabric"
        double time = 0;       ///< seconds since 1970 when the event was recorded
        std::string session;   ///< id of the run that recorded it
        nlohmann::json body;   ///< what the game reported: kind, name, value, fields
    };

    AnalyticsOutbox() = default;
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Opens (or creates) the outbox file. A file that is not a valid outbox is renamed aside
    /// (`path.damaged`, `path.damaged.N`), said in the log, and a fresh one started. Returns false,
    /// logged, when no file could be used; the outbox then keeps events in memory.
    bool Open(const std::string& path, std::int64_t maxEvents);
    /// A fresh outbox in memory (headless runs without a store file, tests).
    void OpenInMemory(std::int64_t maxEvents);
    /// The file in use; empty in memory.
    std::string Path() const;

    /// Queues one event and commits it; returns its id, or empty when it could not be written.
    std::string Add(const std::string& service, const nlohmann::json& body, double time, const std::string& session);
    /// Up to `limit` of the oldest events of `service`, oldest first.
    std::vector<Event> Oldest(const std::string& service, int limit);
    /// Removes the events with these queue positions in one transaction.
    bool Remove(const std::vector<std::int64_t>& seqs);
    /// Events queued for `service`, or for all services when empty.
    std::int64_t Count(const std::string& service = "");
    /// Events of `service` dropped because the outbox was full and not reported yet.
    std::int64_t Dropped(const std::string& service);
    /// Takes `count` off the dropped count of `service` once it has been reported.
    bool ForgetDropped(const std::string& service, std::int64_t count);
    /// A fresh random (version 4) UUID, the form of event ids.
    static std::string NewId();
    /// A stored value kept with the queue (the install's user id, the session counter), or "".
    std::string Meta(const std::string& key);
    bool SetMeta(const std::string& key, const std::string& value);

private:
    bool OpenFile(const std::string& path, bool allowRecovery);
    bool Prepare();
    void Close();
    bool Exec(const char* sql);
    std::int64_t MetaInt(const std::string& key);
    bool AddMetaInt(const std::string& key, std::int64_t delta);
    bool Trim();
    bool Step(sqlite3_stmt* s);
    std::int64_t DataVersion();
    bool Recount();

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::int64_t maxEvents_ = 0;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* metaGet_ = nullptr;
    sqlite3_stmt* metaAdd_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    std::int64_t queued_ = 0;        // events in the file at most (exact when counted, see Trim)
    std::int64_t seenVersion_ = -1;  // the file's data version when queued_ was last exact
    std::int64_t nextSeq_ = 1;       // the seq the next event gets at least
};

}  // namespace bm
