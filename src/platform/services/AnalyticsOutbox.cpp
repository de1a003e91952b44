#include "platform/services/AnalyticsOutbox.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include "platform/core/Log.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// How long a write waits for the other connection (the sender's) to finish its own short write.
constexpr int kBusyTimeoutMs = 2000;

// Every b-tree an insert touches is one more page written to the log at each commit, so an event
// touches only its row and the per-service index the sender reads by. Ids are random 122-bit
// values, unique without an index of their own; seq is given by Add (see there), not by an
// AUTOINCREMENT counter row; how many events are queued is counted, not kept in a row.
constexpr const char* kCreateEvents =
    "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY, id TEXT NOT NULL, service TEXT NOT NULL, "
    "time REAL NOT NULL, session TEXT NOT NULL, body TEXT NOT NULL)";
// sqlite keeps the creating statement without IF NOT EXISTS; comparing tells our table from another.
constexpr const char* kStoredEvents =
    "CREATE TABLE events (seq INTEGER PRIMARY KEY, id TEXT NOT NULL, service TEXT NOT NULL, "
    "time REAL NOT NULL, session TEXT NOT NULL, body TEXT NOT NULL)";
// The table of earlier outboxes, with an id index and a counter row per insert; its events are
// moved into the current table when such a file is opened.
constexpr const char* kEarlierEvents =
    "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
    "service TEXT NOT NULL, time REAL NOT NULL, session TEXT NOT NULL, body TEXT NOT NULL)";
constexpr const char* kSetEarlierEventsAside = "BEGIN IMMEDIATE; ALTER TABLE events RENAME TO events_earlier;";
constexpr const char* kMoveEarlierEvents =
    "INSERT INTO events SELECT seq, id, service, time, session, body FROM events_earlier;"
    "DROP TABLE events_earlier;"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "DELETE FROM meta WHERE key = 'count';"
    "COMMIT;";
constexpr const char* kCreateRest =
    "CREATE INDEX IF NOT EXISTS events_by_service ON events (service, seq);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

int FirstText(sqlite3* db, const char* sql, std::string& out) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s.stmt, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

}  // namespace

std::string AnalyticsOutbox::NewId() {
    // The system's random source is slow (tens of microseconds here), so it only seeds a generator
    // per thread; the seed is taken again in a forked process, which would otherwise repeat its
    // parent's ids.
    thread_local pid_t seededFor = 0;
    thread_local std::mt19937_64 random;
    if (seededFor != getpid()) {
        std::random_device source;
        std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
        random.seed(seed);
        seededFor = getpid();
    }
    std::uint64_t hi = random(), lo = random();
    hi = (hi & ~0xf000ull) | 0x4000ull;
    lo = (lo & ~(0xc000ull << 48)) | (0x8000ull << 48);
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffull));
    return text;
}

namespace {

// Moves a damaged outbox and its companion files to the first free `path.damaged[.N]`.
std::string SetAside(const std::string& path, std::string& error) {
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
        bool taken = fs::exists(aside, ec);
        for (const char* sidecar : kSidecars) taken = taken || fs::exists(aside + sidecar, ec);
        if (taken) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        for (const char* sidecar : kSidecars)
            if (fs::exists(path + sidecar, ec)) fs::rename(path + sidecar, aside + sidecar, ec);
        return aside;
    }
    error = "every name from " + Quoted(path + ".damaged") + " to " + Quoted(path + ".damaged.999") + " is taken";
    return {};
}

}  // namespace

AnalyticsOutbox::~AnalyticsOutbox() { Close(); }

void AnalyticsOutbox::Close() {
    for (sqlite3_stmt** s : {&insert_, &metaGet_, &metaAdd_, &begin_, &commit_, &dataVersion_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    queued_ = 0;
    nextSeq_ = 1;
    seenVersion_ = -1;
}

bool AnalyticsOutbox::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool AnalyticsOutbox::Prepare() {
    // The position is the larger of this connection's next one and one past the last stored: seqs
    // keep growing while this object lives, even when the newest event was removed meanwhile, and
    // never collide with another connection's inserts.
    return sqlite3_prepare_v2(db_,
                              "INSERT INTO events (seq, id, service, time, session, body) VALUES "
                              "(MAX(?6, (SELECT IFNULL(MAX(seq), 0) + 1 FROM events)), ?1, ?2, ?3, ?4, ?5)",
                              -1, &insert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &dataVersion_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = ?1", -1, &metaGet_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET "
                              "value = CAST(value AS INTEGER) + CAST(excluded.value AS INTEGER)",
                              -1, &metaAdd_, nullptr) == SQLITE_OK &&
           Recount();
}

bool AnalyticsOutbox::Step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

std::int64_t AnalyticsOutbox::DataVersion() {
    std::int64_t v = sqlite3_step(dataVersion_) == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : -1;
    sqlite3_reset(dataVersion_);
    return v;
}

bool AnalyticsOutbox::Recount() {
    Statement s;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &s.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_ROW)
        return false;
    queued_ = sqlite3_column_int64(s.stmt, 0);
    seenVersion_ = DataVersion();
    return true;
}

void AnalyticsOutbox::OpenInMemory(std::int64_t maxEvents) {
    std::lock_guard lock(mutex_);
    Close();
    maxEvents_ = maxEvents;
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (!(Exec(kCreateEvents) && Exec(kCreateRest) && Prepare())) {
        Log::Error(std::string("Analytics outbox: cannot start in memory: ") + sqlite3_errmsg(db_));
        Close();
    }
}

bool AnalyticsOutbox::Open(const std::string& path, std::int64_t maxEvents) {
    {
        std::lock_guard lock(mutex_);
        Close();
        maxEvents_ = maxEvents;
        if (OpenFile(path, true)) return true;
    }
    OpenInMemory(maxEvents);
    return false;
}

bool AnalyticsOutbox::OpenFile(const std::string& path, bool allowRecovery) {
    std::error_code ec;
    fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string reason;
    bool damaged = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // WAL with synchronous NORMAL: a commit is one append to the log, and a killed process
        // loses nothing committed (only a power cut may take the last commits).
        std::string mode, check, schema;
        // A new file gets small pages: a commit writes whole pages to the log, and an event row is
        // a few hundred bytes. A file that has tables keeps the size it was made with.
        rc = FirstText(db_, "PRAGMA page_size=1024", mode);
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA synchronous=NORMAL", check);
        // Fewer, larger checkpoints: each one syncs the database and rewinds the log, and a log
        // page rewritten while the disk still writes it out makes the commit wait for the disk.
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA wal_autocheckpoint=8000", check);
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA quick_check", check);
        if (rc == SQLITE_OK && check != "ok") {
            damaged = true;
            reason = "integrity check failed: " + check;
        }
        if (rc == SQLITE_OK && !damaged)
            rc = FirstText(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'events'", schema);
        if (rc == SQLITE_OK && !damaged && !schema.empty() && schema != kStoredEvents && schema != kEarlierEvents) {
            damaged = true;
            reason = "its table \"events\" has another shape";
        }
        // An outbox of the earlier shape keeps its events: they move in one transaction (closing
        // the connection after a failure rolls it back).
        if (rc == SQLITE_OK && !damaged && schema == kEarlierEvents &&
            !(Exec(kSetEarlierEventsAside) && Exec(kCreateEvents) && Exec(kMoveEarlierEvents)))
            rc = sqlite3_extended_errcode(db_);
        if (rc == SQLITE_OK && !damaged) {
            if (Exec(kCreateEvents) && Exec(kCreateRest) && Prepare()) {
                path_ = path;
                return true;
            }
            rc = sqlite3_extended_errcode(db_);
        }
        if (rc != SQLITE_OK) {
            damaged = IsDamage(sqlite3_extended_errcode(db_));
            reason = sqlite3_errmsg(db_);
        }
    } else {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    Close();
    if (!damaged || !allowRecovery) {
        Log::Error("Analytics outbox: cannot open " + Quoted(path) + ": " + reason +
                   "; events are kept in memory for this run only");
        return false;
    }
    // Kept under another name, not overwritten: it may still hold events someone wants back.
    std::string error;
    std::string aside = SetAside(path, error);
    if (aside.empty()) {
        Log::Error("Analytics outbox: " + Quoted(path) + " is damaged (" + reason + ") and could not be set aside (" +
                   error + "); events are kept in memory for this run only");
        return false;
    }
    Log::Warning("Analytics outbox: " + Quoted(path) + " is damaged (" + reason + "); it was kept as " + Quoted(aside) +
                 " and a fresh outbox started");
    return OpenFile(path, false);
}

std::string AnalyticsOutbox::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::int64_t AnalyticsOutbox::MetaInt(const std::string& key) {
    sqlite3_reset(metaGet_);
    sqlite3_bind_text(metaGet_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::int64_t v = sqlite3_step(metaGet_) == SQLITE_ROW ? sqlite3_column_int64(metaGet_, 0) : 0;
    sqlite3_reset(metaGet_);
    return v;
}

bool AnalyticsOutbox::AddMetaInt(const std::string& key, std::int64_t delta) {
    sqlite3_reset(metaAdd_);
    sqlite3_bind_text(metaAdd_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(metaAdd_, 2, delta);
    bool ok = sqlite3_step(metaAdd_) == SQLITE_DONE;
    sqlite3_reset(metaAdd_);
    return ok;
}

// Runs inside Add's transaction, after the insert. queued_ is exact when this connection was the
// only writer since it was last counted (the sender's removals only ever make it too high), so the
// events are counted again only when it passes the cap and another connection has written since.
bool AnalyticsOutbox::Trim() {
    if (maxEvents_ <= 0 || queued_ <= maxEvents_) return true;
    if (DataVersion() != seenVersion_ && !Recount()) return false;
    std::int64_t excess = queued_ - maxEvents_;
    if (excess <= 0) return true;
    Statement s;
    if (sqlite3_prepare_v2(db_, "SELECT seq, service FROM events ORDER BY seq LIMIT ?1", -1, &s.stmt, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_int64(s.stmt, 1, excess);
    std::map<std::string, std::int64_t> perService;
    std::int64_t last = 0, n = 0;
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        last = sqlite3_column_int64(s.stmt, 0);
        ++perService[Text(s.stmt, 1)];
        ++n;
    }
    Statement del;
    if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE seq <= ?1", -1, &del.stmt, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(del.stmt, 1, last);
    if (sqlite3_step(del.stmt) != SQLITE_DONE) return false;
    for (auto& [service, count] : perService)
        if (!AddMetaInt("dropped." + service, count)) return false;
    queued_ -= n;
    Log::Warning("Analytics outbox: full at " + std::to_string(maxEvents_) + " events; the oldest " +
                 std::to_string(n) + " were dropped");
    return true;
}

std::string AnalyticsOutbox::Add(const std::string& service, const nlohmann::json& body, double time,
                                 const std::string& session) {
    std::lock_guard lock(mutex_);
    if (!db_) return {};
    std::string id = NewId();
    std::string text = body.dump();
    std::int64_t queued = queued_;
    bool ok = Step(begin_);
    if (ok) {
        sqlite3_bind_text(insert_, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 2, service.data(), static_cast<int>(service.size()), SQLITE_STATIC);
        sqlite3_bind_double(insert_, 3, time);
        sqlite3_bind_text(insert_, 4, session.data(), static_cast<int>(session.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 6, nextSeq_);
        ok = Step(insert_);
        ++queued_;
        ok = ok && Trim() && Step(commit_);
    }
    if (!ok) {
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        queued_ = queued;
        Log::Error("Analytics outbox: cannot queue a " + service + " event in " + Quoted(path_) + ": " + reason);
        return {};
    }
    nextSeq_ = sqlite3_last_insert_rowid(db_) + 1;
    return id;
}

std::vector<AnalyticsOutbox::Event> AnalyticsOutbox::Oldest(const std::string& service, int limit) {
    std::lock_guard lock(mutex_);
    std::vector<Event> out;
    if (!db_) return out;
    Statement s;
    if (sqlite3_prepare_v2(db_,
                           "SELECT seq, id, service, time, session, body FROM events WHERE service = ?1 "
                           "ORDER BY seq LIMIT ?2",
                           -1, &s.stmt, nullptr) != SQLITE_OK)
        return out;
    sqlite3_bind_text(s.stmt, 1, service.data(), static_cast<int>(service.size()), SQLITE_STATIC);
    sqlite3_bind_int(s.stmt, 2, limit);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        Event e;
        e.seq = sqlite3_column_int64(s.stmt, 0);
        e.id = Text(s.stmt, 1);
        e.service = Text(s.stmt, 2);
        e.time = sqlite3_column_double(s.stmt, 3);
        e.session = Text(s.stmt, 4);
        e.body = nlohmann::json::parse(Text(s.stmt, 5), nullptr, false);
        if (e.body.is_discarded()) e.body = nlohmann::json::object();
        out.push_back(std::move(e));
    }
    return out;
}

bool AnalyticsOutbox::Remove(const std::vector<std::int64_t>& seqs) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (seqs.empty()) return true;
    Statement del;
    bool ok = Step(begin_) &&
              sqlite3_prepare_v2(db_, "DELETE FROM events WHERE seq = ?1", -1, &del.stmt, nullptr) == SQLITE_OK;
    std::int64_t removed = 0;
    for (size_t i = 0; ok && i < seqs.size(); ++i) {
        sqlite3_reset(del.stmt);
        sqlite3_bind_int64(del.stmt, 1, seqs[i]);
        ok = sqlite3_step(del.stmt) == SQLITE_DONE;
        removed += sqlite3_changes(db_);
    }
    ok = ok && Step(commit_);
    if (!ok && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    if (ok) queued_ -= removed;
    return ok;
}

std::int64_t AnalyticsOutbox::Count(const std::string& service) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement s;
    const char* sql =
        service.empty() ? "SELECT COUNT(*) FROM events" : "SELECT COUNT(*) FROM events WHERE service = ?1";
    if (sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr) != SQLITE_OK) return 0;
    if (!service.empty()) sqlite3_bind_text(s.stmt, 1, service.data(), static_cast<int>(service.size()), SQLITE_STATIC);
    return sqlite3_step(s.stmt) == SQLITE_ROW ? sqlite3_column_int64(s.stmt, 0) : 0;
}

std::int64_t AnalyticsOutbox::Dropped(const std::string& service) {
    std::lock_guard lock(mutex_);
    return db_ ? MetaInt("dropped." + service) : 0;
}

bool AnalyticsOutbox::ForgetDropped(const std::string& service, std::int64_t count) {
    std::lock_guard lock(mutex_);
    return db_ && AddMetaInt("dropped." + service, -count);
}

std::string AnalyticsOutbox::Meta(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_) return {};
    sqlite3_reset(metaGet_);
    sqlite3_bind_text(metaGet_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string v = sqlite3_step(metaGet_) == SQLITE_ROW ? Text(metaGet_, 0) : std::string();
    sqlite3_reset(metaGet_);
    return v;
}

bool AnalyticsOutbox::SetMeta(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    Statement s;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)", -1, &s.stmt, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_text(s.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(s.stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return sqlite3_step(s.stmt) == SQLITE_DONE;
}

}  // namespace bm
