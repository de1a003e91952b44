#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsWaitingFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bm {

/// The durable queue of analytics events waiting for their collectors, in SQLite (WAL, synchronous
/// NORMAL): an event added is committed before Add returns, so a killed process keeps it. Events
/// leave only through Remove, after a collector accepted them. Holding more than the cap, the
/// oldest events are dropped and counted per service, so the count itself can be reported.
/// One object is one connection, safe to share between threads; two objects may open one file.
///
/// Recording never waits for the file: when another program holds it, Add keeps the event in
/// memory and appends it to a waiting file beside the outbox (AnalyticsWaitingFile), and a thread
/// of the outbox writes the waiting events as soon as the file is free, at the latest when the
/// outbox closes; what is still waiting then is taken in by the next start.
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

    /// What a connection is for. The recorder is the game's own (main thread): it never waits for
    /// a lock, repairs the file's stored values and takes in waiting files. The sender's connection
    /// reads and removes on the sender's thread and may wait.
    enum class Role { Recorder, Sender };

    AnalyticsOutbox() = default;
    /// Closes, giving waiting events their last try (see Close).
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Opens (or creates) the outbox file. A file that is not a valid outbox (not a database,
    /// damaged, a header this sqlite cannot write, or any object besides the outbox's own tables
    /// and index) is renamed aside (`path.damaged`, `path.damaged.N`), said in the log, and a fresh
    /// one started, holding the events and values of the file's own tables when they could still
    /// be read. The recorder also checks the stored values (a bad one is removed, the file as it was
    /// copied aside first) and takes in the waiting files of runs that are gone. Returns false,
    /// logged, when no file could be used: the outbox then keeps events in memory, or, when
    /// another program holds the file, keeps them waiting for it (see the class).
    bool Open(const std::string& path, std::int64_t maxEvents, Role role = Role::Recorder);
    /// A fresh outbox in memory (headless runs without a store file, tests).
    void OpenInMemory(std::int64_t maxEvents);
    /// Gives waiting events a last try, waiting at most `waitMs` for the file, says in one line
    /// what is left waiting for the next start, and closes.
    void Close(int waitMs = 500);
    /// The file in use; empty in memory.
    std::string Path() const;

    /// Queues one event and commits it, or, while another program holds the file, keeps it
    /// waiting (see the class); never waits for a lock. Returns its id, or empty when it could be
    /// kept nowhere.
    std::string Add(const std::string& service, const nlohmann::json& body, double time, const std::string& session);
    /// Up to `limit` of the oldest events of `service`, oldest first. Events that cannot be read
    /// as the game writes them (a body that is no event, a time that is no time) are taken out of
    /// the queue; each is described in `unreadable`, or, without it, in one warning.
    std::vector<Event> Oldest(const std::string& service, int limit, std::vector<std::string>* unreadable = nullptr);
    /// Removes the events with these queue positions in one transaction.
    bool Remove(const std::vector<std::int64_t>& seqs);
    /// Events queued for `service`, or for all services when empty (waiting ones included).
    std::int64_t Count(const std::string& service = "");
    /// Events kept in memory because the file was held (already counted by Count).
    std::int64_t Waiting() const;
    /// Events of `service` dropped because the outbox was full and not reported yet.
    std::int64_t Dropped(const std::string& service);
    /// Takes `count` off the dropped count of `service` once it has been reported.
    bool ForgetDropped(const std::string& service, std::int64_t count);
    /// A fresh random (version 4) UUID, the form of event ids.
    static std::string NewId();
    /// True when `text` can be an id the outbox keeps: 1 to 128 printable ASCII characters, no blank.
    static bool IsId(std::string_view text);
    /// A stored value kept with the queue (the install's user id, the session counter), or "".
    std::string Meta(const std::string& key);
    /// Stores a value kept with the queue. While another program holds the file the value waits
    /// with the events.
    bool SetMeta(const std::string& key, const std::string& value);
    /// Log lines of the outbox's writer thread since the last call, oldest first (for the main thread).
    std::vector<std::pair<LogLevel, std::string>> TakeLogLines();

    /// The reason a stored event cannot be sent as it is, or empty when it is one the game writes.
    /// `body` receives the parsed body when there is no reason.
    static std::string EventProblem(const std::string& id, double time, const std::string& session,
                                    std::string_view bodyText, nlohmann::json* body = nullptr);

private:
    struct Pending {
        AnalyticsWaitingFile::Line line;
        bool inFile = false;  ///< already in one of the waiting files
    };
    struct Salvage;

    bool OpenFile(const std::string& path, bool allowRecovery, std::string& failure, bool& locked);
    bool Prepare();
    void CloseDbLocked();
    void CloseLocked();
    void OpenInMemoryLocked();
    void Say(LogLevel level, std::string text);
    bool RemoveLocked(const std::vector<std::int64_t>& seqs);
    void StopWriter();
    bool Exec(const char* sql);
    std::int64_t MetaInt(const std::string& key);
    bool AddMetaInt(const std::string& key, std::int64_t delta);
    bool Trim();
    bool Step(sqlite3_stmt* s);
    std::int64_t DataVersion();
    bool Recount();
    int CheckMetaLocked(std::string& reason);
    bool ReadSalvage(Salvage& into, bool withMeta);
    void WriteSalvage(const Salvage& from);
    void TakeInWaitingFilesLocked();
    bool WriteWaitingLocked();
    void KeepWaitingLocked();
    void SayTroubleLocked();
    void StartWriterLocked();
    void WriterLoop();

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    Role role_ = Role::Recorder;
    std::int64_t maxEvents_ = 0;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* metaGet_ = nullptr;
    sqlite3_stmt* metaAdd_ = nullptr;
    sqlite3_stmt* metaSet_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    std::int64_t queued_ = 0;        // events in the file at most (exact when counted, see Trim)
    std::int64_t seenVersion_ = -1;  // the file's data version when queued_ was last exact
    std::int64_t nextSeq_ = 1;       // the seq the next event gets at least

    // Recording while the file is held by another program.
    bool detached_ = false;                               // the file could not be opened for a lock; retried
    std::deque<Pending> pending_;                         // recorded, not yet in the file, oldest first
    std::map<std::string, std::string> pendingMeta_;      // values set, not yet in the file
    std::map<std::string, std::int64_t> pendingDropped_;  // waiting events dropped past the cap
    AnalyticsWaitingFile ownFile_;                        // where this run's waiting events are kept
    std::vector<AnalyticsWaitingFile> takenFiles_;        // files of earlier runs, deleted once written
    std::string lastReason_;                              // why the last write failed
    std::string trouble_;                                 // why the file is not taken; said once
    std::chrono::steady_clock::time_point troubleSince_;  // when the trouble began
    bool troubleSaid_ = false;                            // the trouble has been said in the log
    std::string fileTrouble_;                             // why no waiting file takes events; said once
    std::thread writer_;
    std::condition_variable wakeWriter_;
    bool stopWriter_ = false;
    std::vector<std::pair<LogLevel, std::string>> lines_;  // said by the writer thread
};

}  // namespace bm
