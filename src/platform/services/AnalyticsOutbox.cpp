#include "platform/services/AnalyticsOutbox.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/device/StoreFile.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// The sender's connection waits this long for the recorder's short writes, on its own thread.
constexpr int kSenderWaitMs = 2000;
// The recorder's open waits this long for a file another connection is checkpointing; after the
// open the recorder never waits (Add keeps an event waiting instead).
constexpr int kOpenWaitMs = 200;
// The writer thread tries a held file again after this, doubling up to kRetryMax.
constexpr std::chrono::milliseconds kRetryFirst{20};
constexpr std::chrono::milliseconds kRetryMax{1000};
// A file held longer than this is said in the log (shorter holds are the sender's own writes).
constexpr std::chrono::milliseconds kTroubleSaidAfter{1000};

// What a stored event may be: the game writes small bodies and ids and times of this clock.
constexpr std::size_t kMaxBodyBytes = 1u << 20;
constexpr std::size_t kMaxIdBytes = 128;
constexpr double kLatestTime = 1e11;  // seconds since 1970, about the year 5100
// Stored counts (the session counter, dropped events) are decimal digits, at most this many.
constexpr std::size_t kMaxCountDigits = 15;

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

// Everything an outbox file may hold, of either shape. sqlite_sequence stays behind in a file
// that once had the earlier table (its AUTOINCREMENT made it).
const std::vector<StoreFile::Object> kObjects = {
    {"table", "events", "events", kStoredEvents},
    {"table", "events", "events", kEarlierEvents},
    {"index", "sqlite_autoindex_events_1", "events", nullptr},
    {"index", "events_by_service", "events", "CREATE INDEX events_by_service ON events (service, seq)"},
    {"table", "meta", "meta", "CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"},
    {"index", "sqlite_autoindex_meta_1", "meta", nullptr},
    {"table", "sqlite_sequence", "sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
};
const StoreFile::Object& kEvents = kObjects[0];
const StoreFile::Object& kEarlier = kObjects[1];
const StoreFile::Object& kMeta = kObjects[4];

std::string Quoted(std::string_view text) { return StoreFile::Quoted(text); }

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

bool IsPlainAscii(std::string_view text, bool spaces) {
    for (unsigned char c : text)
        if (c < (spaces ? 0x20 : 0x21) || c > 0x7e) return false;
    return true;
}

bool IsCount(std::string_view text) {
    if (text.empty() || text.size() > kMaxCountDigits) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A stored value as a log line may show it: the start of it, quoted, odd bytes written out.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 80;
    return StoreFile::Printable(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

// Why a row of the meta table holds no value the outbox keeps, or empty.
std::string MetaProblem(sqlite3_stmt* s) {
    // The types first: reading a value as text converts it, and its type is lost.
    const int keyType = sqlite3_column_type(s, 1);
    const int type = sqlite3_column_type(s, 2);
    std::string key = Text(s, 1);
    std::string value = Text(s, 2);
    std::string problem;
    if (keyType != SQLITE_TEXT) {
        problem = "its key is not text";
    } else if (type != SQLITE_TEXT && type != SQLITE_INTEGER) {
        problem = "its value is not text";
    } else if (key == "userId") {
        if (!AnalyticsOutbox::IsId(value)) problem = Shown(value) + " is not an id";
    } else if (key == "sessionNumber" ||
               (key.rfind("dropped.", 0) == 0 && key.size() > 8 && key.size() <= 72 && IsPlainAscii(key, false)) ||
               (key.rfind("attempts.", 0) == 0 && key.size() > 9 && key.size() <= 72 && IsPlainAscii(key, false))) {
        if (!IsCount(value)) problem = Shown(value) + " is not a count";
    } else if (key == "openSession") {
        // The run under way: its session, number, start and the last time it was seen (JSON).
        const nlohmann::json j = nlohmann::json::parse(value, nullptr, false);
        if (value.size() > 300 || !j.is_object()) problem = Shown(value) + " is not a session";
    } else {
        problem = "it is no value the outbox keeps";
    }
    return problem.empty() ? problem : "key " + StoreFile::Printable(key) + ": " + problem;
}

// Why the columns of an events row cannot be an event, before its values are looked at.
std::string ColumnProblem(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return "its id is not text";
    if (sqlite3_column_type(s, 2) != SQLITE_TEXT) return "its service is not text";
    int time = sqlite3_column_type(s, 3);
    if (time != SQLITE_FLOAT && time != SQLITE_INTEGER) return "its time is not a number";
    if (sqlite3_column_type(s, 4) != SQLITE_TEXT) return "its session is not text";
    if (sqlite3_column_type(s, 5) != SQLITE_TEXT) return "its body is not text";
    return {};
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

bool AnalyticsOutbox::IsId(std::string_view text) {
    return !text.empty() && text.size() <= kMaxIdBytes && IsPlainAscii(text, false);
}

std::string AnalyticsOutbox::EventProblem(const std::string& id, double time, const std::string& session,
                                          std::string_view bodyText, nlohmann::json* body) {
    if (!IsId(id)) return "its id " + Shown(id) + " is no id";
    if (!std::isfinite(time) || time < 0 || time > kLatestTime)
        return "its time " + std::to_string(time) + " is no time";
    if (session.size() > kMaxIdBytes || !IsPlainAscii(session, true))
        return "its session " + Shown(session) + " is no session id";
    if (bodyText.size() > kMaxBodyBytes) return "its body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    nlohmann::json j = nlohmann::json::parse(bodyText.begin(), bodyText.end(), nullptr, false);
    if (j.is_discarded()) return "its body is not JSON";
    if (!j.is_object()) return "its body is not a JSON object";
    // The shape the recorder writes: kind and name text, value a number, fields an object of plain
    // values. The sender reads each of them by its type; nothing deeper is ever written.
    for (auto& [key, value] : j.items()) {
        if ((key == "kind" || key == "name") && !value.is_string()) return "its " + key + " is not text";
        if (key == "value" && !value.is_number() && !value.is_null()) return "its value is not a number";
        if (key == "fields") {
            if (!value.is_object()) return "its fields are not an object";
            for (auto& field : value)
                if (field.is_structured()) return "its fields hold more than plain values";
        } else if (value.is_structured()) {
            return "its " + key + " is not a plain value";
        }
    }
    if (body) *body = std::move(j);
    return {};
}

AnalyticsOutbox::~AnalyticsOutbox() { Close(); }

void AnalyticsOutbox::Say(LogLevel level, std::string text) {
    // The log belongs to the main thread; the writer thread's lines wait for TakeLogLines.
    if (writer_.joinable() && std::this_thread::get_id() == writer_.get_id())
        lines_.emplace_back(level, std::move(text));
    else
        Log::Write(level, text);
}

std::vector<std::pair<LogLevel, std::string>> AnalyticsOutbox::TakeLogLines() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

void AnalyticsOutbox::CloseDbLocked() {
    for (sqlite3_stmt** s : {&insert_, &metaGet_, &metaAdd_, &metaSet_, &begin_, &commit_, &dataVersion_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    queued_ = 0;
    nextSeq_ = 1;
    seenVersion_ = -1;
}

void AnalyticsOutbox::CloseLocked() {
    CloseDbLocked();
    path_.clear();
    detached_ = false;
    pending_.clear();
    pendingMeta_.clear();
    pendingDropped_.clear();
    ownFile_ = AnalyticsWaitingFile();
    takenFiles_.clear();
    trouble_.clear();
    troubleSaid_ = false;
    fileTrouble_.clear();
    lastReason_.clear();
}

void AnalyticsOutbox::StopWriter() {
    std::thread writer;
    {
        std::lock_guard lock(mutex_);
        stopWriter_ = true;
        writer = std::move(writer_);
    }
    wakeWriter_.notify_all();
    if (writer.joinable()) writer.join();
    std::lock_guard lock(mutex_);
    stopWriter_ = false;
}

void AnalyticsOutbox::Close(int waitMs) {
    StopWriter();
    std::lock_guard lock(mutex_);
    for (auto& [level, text] : std::exchange(lines_, {})) Log::Write(level, text);
    if (!pending_.empty() || !pendingMeta_.empty() || !pendingDropped_.empty()) {
        if (detached_) {
            bool locked = false;
            std::string failure;
            const std::string path = path_;
            if (OpenFile(path, true, failure, locked)) detached_ = false;
            path_ = path;
            if (!failure.empty()) lastReason_ = failure;
        }
        if (db_) sqlite3_busy_timeout(db_, waitMs);
        if (!WriteWaitingLocked() && !pending_.empty()) {
            bool allInFile = !ownFile_.Path().empty() || !takenFiles_.empty();
            for (const Pending& p : pending_) allInFile = allInFile && p.inFile;
            const std::string what = std::to_string(pending_.size()) + (pending_.size() == 1 ? " event" : " events") +
                                     " could not be written to " + Quoted(path_) + " (" + lastReason_ + ")";
            if (allInFile)
                Log::Warning("Analytics outbox: " + what + "; they wait beside it for the next start");
            else
                Log::Warning("Analytics outbox: " + what + " and are lost");
        }
        for (auto& [level, text] : std::exchange(lines_, {})) Log::Write(level, text);
    }
    CloseLocked();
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
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)", -1, &metaSet_,
                              nullptr) == SQLITE_OK &&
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

void AnalyticsOutbox::OpenInMemoryLocked() {
    CloseLocked();
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (!(Exec(kCreateEvents) && Exec(kCreateRest) && Prepare())) {
        Say(LogLevel::Error, std::string("Analytics outbox: cannot start in memory: ") + sqlite3_errmsg(db_));
        CloseDbLocked();
    }
}

void AnalyticsOutbox::OpenInMemory(std::int64_t maxEvents) {
    Close();
    std::lock_guard lock(mutex_);
    maxEvents_ = maxEvents;
    role_ = Role::Recorder;
    OpenInMemoryLocked();
}

bool AnalyticsOutbox::Open(const std::string& path, std::int64_t maxEvents, Role role) {
    Close();
    std::lock_guard lock(mutex_);
    maxEvents_ = maxEvents;
    role_ = role;
    bool locked = false;
    std::string failure;
    if (OpenFile(path, true, failure, locked)) {
        if (role_ == Role::Recorder) {
            TakeInWaitingFilesLocked();
            sqlite3_busy_timeout(db_, 0);
        }
        return true;
    }
    if (locked && role_ == Role::Recorder) {
        // Held by another program from the start: events wait (see the class) and the writer
        // thread opens the file once it is free.
        detached_ = true;
        path_ = path;
        lastReason_ = trouble_ = "it is locked by another program";
        troubleSaid_ = true;
        Say(LogLevel::Warning,
            "Analytics outbox: " + failure + "; events wait in memory and in a file beside it until it is free");
        StartWriterLocked();
        return false;
    }
    // The sender's connection falls back on the recorder's, which says what is wrong.
    if (role_ == Role::Recorder)
        Say(LogLevel::Error, "Analytics outbox: " + failure + "; events are kept in memory for this run only");
    OpenInMemoryLocked();
    return false;
}

struct AnalyticsOutbox::Salvage {
    struct Row {
        std::int64_t seq = 0;
        std::string id, service;
        double time = 0;
        std::string session, body;
    };
    std::vector<Row> events;
    std::vector<std::pair<std::string, std::string>> meta;
    std::size_t skipped = 0;  // rows that were no event or value themselves
};

// Keeps every row that reads as an event (or a value) until the end or the first error.
bool AnalyticsOutbox::ReadSalvage(Salvage& into, bool withMeta) {
    Statement s;
    if (sqlite3_prepare_v2(db_, "SELECT seq, id, service, time, session, body FROM events ORDER BY seq", -1, &s.stmt,
                           nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const bool columns = ColumnProblem(s.stmt).empty();  // before any value is read (and converted)
        Salvage::Row row{sqlite3_column_int64(s.stmt, 0),  Text(s.stmt, 1), Text(s.stmt, 2),
                         sqlite3_column_double(s.stmt, 3), Text(s.stmt, 4), Text(s.stmt, 5)};
        if (columns && EventProblem(row.id, row.time, row.session, row.body).empty())
            into.events.push_back(std::move(row));
        else
            ++into.skipped;
    }
    if (rc != SQLITE_DONE) return false;
    if (!withMeta) return true;
    Statement m;
    if (sqlite3_prepare_v2(db_, "SELECT rowid, key, value FROM meta", -1, &m.stmt, nullptr) != SQLITE_OK) return false;
    while ((rc = sqlite3_step(m.stmt)) == SQLITE_ROW) {
        if (MetaProblem(m.stmt).empty())
            into.meta.emplace_back(Text(m.stmt, 1), Text(m.stmt, 2));
        else
            ++into.skipped;
    }
    return rc == SQLITE_DONE;
}

void AnalyticsOutbox::WriteSalvage(const Salvage& from) {
    Statement insert, meta;
    bool ok = Exec("BEGIN IMMEDIATE") &&
              sqlite3_prepare_v2(
                  db_, "INSERT INTO events (seq, id, service, time, session, body) VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1,
                  &insert.stmt, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)", -1, &meta.stmt,
                                 nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < from.events.size(); ++i) {
        const Salvage::Row& r = from.events[i];
        sqlite3_bind_int64(insert.stmt, 1, r.seq);
        sqlite3_bind_text(insert.stmt, 2, r.id.data(), static_cast<int>(r.id.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.stmt, 3, r.service.data(), static_cast<int>(r.service.size()), SQLITE_STATIC);
        sqlite3_bind_double(insert.stmt, 4, r.time);
        sqlite3_bind_text(insert.stmt, 5, r.session.data(), static_cast<int>(r.session.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.stmt, 6, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
        ok = Step(insert.stmt);
    }
    for (std::size_t i = 0; ok && i < from.meta.size(); ++i) {
        auto& [key, value] = from.meta[i];
        sqlite3_bind_text(meta.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(meta.stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        ok = Step(meta.stmt);
    }
    ok = ok && Exec("COMMIT") && Recount();
    if (!ok) {
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        Say(LogLevel::Error, "Analytics outbox: the events of the file set aside could not be carried into " +
                                 Quoted(path_) + " (" + reason + "); they stay in the file set aside");
    }
}

bool AnalyticsOutbox::OpenFile(const std::string& path, bool allowRecovery, std::string& failure, bool& locked) {
    locked = false;
    failure.clear();
    std::error_code ec;
    fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    int rc = StoreFile::Open(path, &db_);
    std::string reason;
    bool damaged = false;
    Salvage salvage;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, role_ == Role::Sender ? kSenderWaitMs : kOpenWaitMs);
        // WAL with synchronous NORMAL: a commit is one append to the log, and a killed process
        // loses nothing committed (only a power cut may take the last commits).
        std::string mode, check;
        // A new file gets small pages: a commit writes whole pages to the log, and an event row is
        // a few hundred bytes. A file that has tables keeps the size it was made with.
        rc = FirstText(db_, "PRAGMA page_size=1024", mode);
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA synchronous=NORMAL", check);
        // Fewer, larger checkpoints: each one syncs the database and rewinds the log, and a log
        // page rewritten while the disk still writes it out makes the commit wait for the disk.
        if (rc == SQLITE_OK) rc = FirstText(db_, "PRAGMA wal_autocheckpoint=8000", check);
        // The recorder checks the whole file, its indexes against their tables included: an index
        // out of step would fail every later write. The sender's connection opens it right after.
        if (rc == SQLITE_OK)
            rc = FirstText(db_, role_ == Role::Recorder ? "PRAGMA integrity_check" : "PRAGMA quick_check", check);
        if (rc == SQLITE_OK && check != "ok") {
            damaged = true;
            reason = "integrity check failed: " + check;
        }
        // Only the outbox's own tables and index are taken; a view, a trigger, an index or a table
        // of anyone else's makes the file another program's.
        // The schema is read for a file that failed its check too: whether its own tables are
        // there decides whether its events can be carried over.
        StoreFile::Schema schema;
        if (rc == SQLITE_OK) schema = StoreFile::CheckSchema(db_, kObjects);
        if (rc == SQLITE_OK && !damaged) {
            rc = schema.rc;
            damaged = rc == SQLITE_OK && !schema.problem.empty();
            if (damaged) reason = schema.problem;
        }
        if (rc == SQLITE_OK && !damaged) {
            reason = StoreFile::ReadOnlyProblem(db_, path);
            damaged = !reason.empty();
        }
        // The events of a refused file, for what else it holds, its header or its damage, are
        // carried into the fresh one as far as its own table still reads.
        const bool earlier = schema.Has(kEarlier);
        if (damaged && schema.rc == SQLITE_OK && (schema.Has(kEvents) || earlier))
            ReadSalvage(salvage, schema.Has(kMeta));
        // An outbox of the earlier shape keeps its events: they move in one transaction (closing
        // the connection after a failure rolls it back).
        if (rc == SQLITE_OK && !damaged && earlier &&
            !(Exec(kSetEarlierEventsAside) && Exec(kCreateEvents) && Exec(kMoveEarlierEvents)))
            rc = sqlite3_extended_errcode(db_);
        if (rc == SQLITE_OK && !damaged) {
            if (Exec(kCreateEvents) && Exec(kCreateRest) && Prepare()) {
                path_ = path;
                if (role_ != Role::Recorder) return true;
                // Stored values that are no counts or ids are removed; a file that cannot even
                // have them removed is damaged, and its events are carried into a fresh one.
                int metaRc = CheckMetaLocked(reason);
                if (!StoreFile::IsDamage(metaRc)) return true;
                path_.clear();
                damaged = true;
                reason = "its stored values could not be repaired: " + reason;
                ReadSalvage(salvage, true);
            } else {
                rc = sqlite3_extended_errcode(db_);
            }
        }
        if (rc != SQLITE_OK) {
            damaged = StoreFile::IsDamage(rc);
            reason = sqlite3_errmsg(db_);
        }
    } else {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    CloseDbLocked();
    // The caller says what a failure means for the events.
    if (!damaged || !allowRecovery) {
        locked = !damaged && StoreFile::IsLocked(rc);
        failure = (locked ? Quoted(path) + " is locked by another program (" + reason + ")"
                          : "cannot open " + Quoted(path) + ": " + reason);
        return false;
    }
    // Kept under another name, not overwritten: it may still hold events someone wants back.
    std::string error;
    std::string aside = StoreFile::SetAside(path, error, "Analytics outbox");
    if (aside.empty()) {
        failure = Quoted(path) + " is damaged (" + reason + ") and could not be set aside (" + error + ")";
        return false;
    }
    const std::size_t carried = salvage.events.size();
    Say(LogLevel::Warning,
        "Analytics outbox: " + Quoted(path) + " is damaged (" + reason + "); it was kept as " + Quoted(aside) +
            " and a fresh outbox started" +
            (carried + salvage.meta.size() > 0
                 ? " with its " + std::to_string(carried) + (carried == 1 ? " event" : " events")
                 : std::string()) +
            (salvage.skipped > 0 ? " (" + std::to_string(salvage.skipped) + " of its rows could not be read)"
                                 : std::string()));
    if (!OpenFile(path, false, failure, locked)) return false;
    if (carried + salvage.meta.size() > 0) WriteSalvage(salvage);
    return true;
}

int AnalyticsOutbox::CheckMetaLocked(std::string& reason) {
    std::vector<std::int64_t> bad;
    std::string problems;
    {
        Statement s;
        int rc = sqlite3_prepare_v2(db_, "SELECT rowid, key, value FROM meta", -1, &s.stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            std::string problem = MetaProblem(s.stmt);
            if (problem.empty()) continue;
            bad.push_back(sqlite3_column_int64(s.stmt, 0));
            if (bad.size() <= 4) problems += (problems.empty() ? "" : "; ") + problem;
        }
        if (rc != SQLITE_DONE) {
            reason = sqlite3_errmsg(db_);
            return rc;
        }
    }
    if (bad.empty()) return SQLITE_OK;
    // The file as it was is copied first (a consistent copy, the log's pages included), so that
    // whatever the rows held can still be looked at; then the rows go.
    std::string copy = StoreFile::FreeAsideName(path_);
    Statement vacuum;
    bool copied = !copy.empty() && sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &vacuum.stmt, nullptr) == SQLITE_OK &&
                  sqlite3_bind_text(vacuum.stmt, 1, copy.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                  sqlite3_step(vacuum.stmt) == SQLITE_DONE;
    Statement del;
    bool removed = Exec("BEGIN IMMEDIATE") &&
                   sqlite3_prepare_v2(db_, "DELETE FROM meta WHERE rowid = ?1", -1, &del.stmt, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; removed && i < bad.size(); ++i) {
        sqlite3_bind_int64(del.stmt, 1, bad[i]);
        removed = Step(del.stmt);
    }
    removed = removed && Exec("COMMIT");
    const int rc = removed ? SQLITE_OK : sqlite3_extended_errcode(db_);
    if (!removed) reason = sqlite3_errmsg(db_);
    if (!removed && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    if (StoreFile::IsDamage(rc)) return rc;  // the caller sets the file aside and says so
    const bool one = bad.size() == 1;
    const std::string what = std::to_string(bad.size()) + (one ? " stored value" : " stored values") + " of " +
                             Quoted(path_) + (one ? " was" : " were") + " bad (" + problems + ")";
    Say(LogLevel::Warning, "Analytics outbox: " + what +
                               (removed ? (one ? "; it was removed" : "; they were removed")
                                        : (one ? "; it could not be removed" : "; they could not be removed")) +
                               (copied ? ", and the file as it was is kept as " + Quoted(copy)
                                       : ", and no copy of the file could be kept"));
    return rc;
}

void AnalyticsOutbox::TakeInWaitingFilesLocked() {
    AnalyticsWaitingFile::RemoveLeftDrafts(path_);
    std::size_t front = 0;  // the files' events come before what this run recorded meanwhile
    std::size_t taken = 0;
    for (const std::string& file : AnalyticsWaitingFile::Find(path_)) {
        AnalyticsWaitingFile waiting;
        std::vector<AnalyticsWaitingFile::Line> lines;
        std::vector<std::string> problems;
        bool cutShort = false;
        std::string error;
        if (!waiting.TakeOver(file, lines, problems, cutShort, error)) {
            if (error.empty()) continue;  // its run is still going
            if (waiting.Path().empty()) {
                Say(LogLevel::Warning, "Analytics outbox: cannot read " + Quoted(file) + ": " + error);
                continue;
            }
            std::string asideError;
            std::string aside = waiting.SetAside(asideError);
            Say(LogLevel::Warning, "Analytics outbox: " + Quoted(file) + " holds no waiting events (" + error + "); " +
                                       (aside.empty() ? "it could not be set aside (" + asideError + ")"
                                                      : "it was kept as " + Quoted(aside)));
            continue;
        }
        std::size_t good = 0;
        for (auto& line : lines) {
            std::string problem =
                line.service.empty() || line.service.size() > kMaxIdBytes || !IsPlainAscii(line.service, false)
                    ? "its service " + Shown(line.service) + " is no service"
                    : EventProblem(line.id, line.time, line.session, line.body);
            if (!problem.empty()) {
                problems.push_back("event " + Shown(line.id) + ": " + problem);
                continue;
            }
            pending_.insert(pending_.begin() + static_cast<std::ptrdiff_t>(front++), Pending{std::move(line), true});
            ++good;
        }
        taken += good;
        if (!problems.empty()) {
            // The events that read well are queued; a copy keeps the file as it was for a look.
            std::string copy = StoreFile::FreeAsideName(file);
            std::error_code ec;
            bool copied = !copy.empty() && fs::copy_file(file, copy, ec) && !ec;
            std::string shown;
            for (std::size_t i = 0; i < problems.size() && i < 4; ++i) shown += (i ? "; " : "") + problems[i];
            Say(LogLevel::Warning, "Analytics outbox: " + std::to_string(problems.size()) + " lines of " +
                                       Quoted(file) + " held no event (" + shown + "); " + std::to_string(good) +
                                       " events were taken from it" +
                                       (copied ? ", and the file as it was is kept as " + Quoted(copy)
                                               : ", and no copy of it could be kept"));
        }
        takenFiles_.push_back(std::move(waiting));
    }
    if (takenFiles_.empty()) return;
    if (WriteWaitingLocked()) {
        if (taken > 0)
            Say(LogLevel::Info, "Analytics outbox: " + std::to_string(taken) +
                                    " events that waited beside the outbox since an earlier run are queued");
    } else {
        KeepWaitingLocked();
    }
}

bool AnalyticsOutbox::WriteWaitingLocked() {
    if (!db_) return false;
    if (pending_.empty() && pendingMeta_.empty() && pendingDropped_.empty()) {
        for (auto& file : takenFiles_) file.Remove();
        takenFiles_.clear();
        return true;
    }
    const std::int64_t queued = queued_, nextSeq = nextSeq_;
    bool ok = Step(begin_);
    for (auto p = pending_.begin(); ok && p != pending_.end(); ++p) {
        const AnalyticsWaitingFile::Line& e = p->line;
        sqlite3_bind_text(insert_, 1, e.id.data(), static_cast<int>(e.id.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 2, e.service.data(), static_cast<int>(e.service.size()), SQLITE_STATIC);
        sqlite3_bind_double(insert_, 3, e.time);
        sqlite3_bind_text(insert_, 4, e.session.data(), static_cast<int>(e.session.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 5, e.body.data(), static_cast<int>(e.body.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 6, nextSeq_);
        ok = Step(insert_);
        if (ok) {
            nextSeq_ = sqlite3_last_insert_rowid(db_) + 1;
            ++queued_;
        }
    }
    for (auto m = pendingMeta_.begin(); ok && m != pendingMeta_.end(); ++m) {
        sqlite3_bind_text(metaSet_, 1, m->first.data(), static_cast<int>(m->first.size()), SQLITE_STATIC);
        sqlite3_bind_text(metaSet_, 2, m->second.data(), static_cast<int>(m->second.size()), SQLITE_STATIC);
        ok = Step(metaSet_);
    }
    for (auto d = pendingDropped_.begin(); ok && d != pendingDropped_.end(); ++d)
        ok = AddMetaInt("dropped." + d->first, d->second);
    ok = ok && Trim() && Step(commit_);
    if (!ok) {
        lastReason_ = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        queued_ = queued;
        nextSeq_ = nextSeq;
        return false;
    }
    const std::size_t written = pending_.size();
    pending_.clear();
    pendingMeta_.clear();
    pendingDropped_.clear();
    ownFile_.Remove();
    for (auto& file : takenFiles_) file.Remove();
    takenFiles_.clear();
    if (troubleSaid_)
        Say(LogLevel::Info, "Analytics outbox: " + Quoted(path_) + " can be written again; the " +
                                std::to_string(written) + " events that waited are in it");
    trouble_.clear();
    troubleSaid_ = false;
    fileTrouble_.clear();
    return true;
}

void AnalyticsOutbox::KeepWaitingLocked() {
    // Waiting events obey the outbox's cap too: the oldest go and are counted.
    while (maxEvents_ > 0 && static_cast<std::int64_t>(pending_.size()) > maxEvents_) {
        ++pendingDropped_[pending_.front().line.service];
        pending_.pop_front();
    }
    std::string fileError;
    if (!path_.empty()) {
        for (Pending& p : pending_) {
            if (p.inFile) continue;
            if (ownFile_.Path().empty() && !ownFile_.Create(path_, fileError)) break;
            if (!ownFile_.Append(p.line, fileError)) break;
            p.inFile = true;
        }
    }
    // The sender's own short writes hold the file now and then; only a file held for longer is
    // worth a line, which the writer thread says (SayTroubleLocked).
    if (trouble_.empty()) {
        trouble_ = lastReason_.empty() ? "it cannot be written" : lastReason_;
        troubleSince_ = std::chrono::steady_clock::now();
    }
    if (!fileError.empty() && fileTrouble_.empty()) {
        fileTrouble_ = fileError;
        Say(LogLevel::Warning, "Analytics outbox: no file beside " + Quoted(path_) + " takes the waiting events (" +
                                   fileError + "); they are kept in memory only");
    }
    StartWriterLocked();
}

void AnalyticsOutbox::SayTroubleLocked() {
    if (trouble_.empty() || troubleSaid_ || std::chrono::steady_clock::now() - troubleSince_ < kTroubleSaidAfter)
        return;
    troubleSaid_ = true;
    Say(LogLevel::Warning, "Analytics outbox: cannot write to " + Quoted(path_) + " now (" + trouble_ +
                               "); events wait in memory" + (path_.empty() ? "" : " and in a file beside it") +
                               " until it can be written");
}

void AnalyticsOutbox::StartWriterLocked() {
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
    wakeWriter_.notify_all();
}

void AnalyticsOutbox::WriterLoop() {
    std::unique_lock lock(mutex_);
    auto pause = kRetryFirst;
    auto idle = [this] { return pending_.empty() && pendingMeta_.empty() && pendingDropped_.empty() && !detached_; };
    while (!stopWriter_) {
        if (idle()) {
            wakeWriter_.wait(lock, [&] { return stopWriter_ || !idle(); });
            pause = kRetryFirst;
            continue;
        }
        if (wakeWriter_.wait_for(lock, pause, [this] { return stopWriter_; })) break;
        // Every try holds the outbox's lock only as long as sqlite takes to say "busy" (the
        // recorder's connection never waits), so Add on the main thread is never held up by it.
        if (detached_) {
            bool locked = false;
            std::string failure;
            const std::string path = path_;
            if (OpenFile(path, true, failure, locked)) {
                detached_ = false;
                TakeInWaitingFilesLocked();
                sqlite3_busy_timeout(db_, 0);
            } else {
                // Still held, or now refused for another reason: what waits stays in memory and
                // beside the file, and the reason is said once.
                path_ = path;
                if (!locked && failure != lastReason_)
                    Say(LogLevel::Warning,
                        "Analytics outbox: " + failure + "; the events that wait stay beside it for the next start");
                lastReason_ = failure;
            }
        }
        if (!detached_ && WriteWaitingLocked()) {
            pause = kRetryFirst;
        } else {
            SayTroubleLocked();
            pause = std::min(pause * 2, kRetryMax);
        }
    }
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

// Runs inside a write transaction, after the inserts. queued_ is exact when this connection was
// the only writer since it was last counted (the sender's removals only ever make it too high), so
// the events are counted again only when it passes the cap and another connection has written since.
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
    Say(LogLevel::Warning, "Analytics outbox: full at " + std::to_string(maxEvents_) + " events; the oldest " +
                               std::to_string(n) + " were dropped");
    return true;
}

std::string AnalyticsOutbox::Add(const std::string& service, const nlohmann::json& body, double time,
                                 const std::string& session) {
    std::lock_guard lock(mutex_);
    if (!db_ && !detached_) return {};
    Pending p;
    p.line.id = NewId();
    p.line.service = service;
    p.line.time = time;
    p.line.session = session;
    p.line.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string id = p.line.id;
    pending_.push_back(std::move(p));
    // Normally this commits the event at once. While the file is held by another program the try
    // fails at once, and the event waits instead of the frame.
    if (!detached_ && WriteWaitingLocked()) return id;
    KeepWaitingLocked();
    return id;
}

std::vector<AnalyticsOutbox::Event> AnalyticsOutbox::Oldest(const std::string& service, int limit,
                                                            std::vector<std::string>* unreadable) {
    std::lock_guard lock(mutex_);
    std::vector<Event> out;
    if (!db_) return out;
    std::vector<std::int64_t> bad;
    std::vector<std::string> problems;
    {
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
            std::string problem = ColumnProblem(s.stmt);  // before any value is read (and converted)
            e.seq = sqlite3_column_int64(s.stmt, 0);
            e.id = Text(s.stmt, 1);
            e.service = Text(s.stmt, 2);
            e.time = sqlite3_column_double(s.stmt, 3);
            e.session = Text(s.stmt, 4);
            std::string bodyText = Text(s.stmt, 5);
            if (problem.empty()) problem = EventProblem(e.id, e.time, e.session, bodyText, &e.body);
            if (problem.empty()) {
                out.push_back(std::move(e));
                continue;
            }
            bad.push_back(e.seq);
            problems.push_back("event " + std::to_string(e.seq) + ": " + problem + ", body " + Shown(bodyText));
        }
    }
    if (bad.empty()) return out;
    // Such an event can never be sent; left in place it would come first in every batch for ever.
    // The line that says so carries the start of what it held.
    RemoveLocked(bad);
    if (unreadable) {
        unreadable->insert(unreadable->end(), problems.begin(), problems.end());
    } else {
        std::string shown;
        for (std::size_t i = 0; i < problems.size() && i < 4; ++i) shown += (i ? "; " : "") + problems[i];
        Say(LogLevel::Warning, "Analytics outbox: " + std::to_string(problems.size()) + " queued " + service +
                                   " events could not be read and were dropped (" + shown + ")");
    }
    return out;
}

bool AnalyticsOutbox::Remove(const std::vector<std::int64_t>& seqs) {
    std::lock_guard lock(mutex_);
    return RemoveLocked(seqs);
}

bool AnalyticsOutbox::RemoveLocked(const std::vector<std::int64_t>& seqs) {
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
    std::int64_t waiting = 0;
    for (const Pending& p : pending_) waiting += service.empty() || p.line.service == service;
    if (!db_) return waiting;
    Statement s;
    const char* sql =
        service.empty() ? "SELECT COUNT(*) FROM events" : "SELECT COUNT(*) FROM events WHERE service = ?1";
    if (sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr) != SQLITE_OK) return waiting;
    if (!service.empty()) sqlite3_bind_text(s.stmt, 1, service.data(), static_cast<int>(service.size()), SQLITE_STATIC);
    return waiting + (sqlite3_step(s.stmt) == SQLITE_ROW ? sqlite3_column_int64(s.stmt, 0) : 0);
}

std::int64_t AnalyticsOutbox::Waiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(pending_.size());
}

std::int64_t AnalyticsOutbox::Dropped(const std::string& service) {
    std::lock_guard lock(mutex_);
    auto waiting = pendingDropped_.find(service);
    std::int64_t pending = waiting == pendingDropped_.end() ? 0 : waiting->second;
    return pending + (db_ ? MetaInt("dropped." + service) : 0);
}

bool AnalyticsOutbox::ForgetDropped(const std::string& service, std::int64_t count) {
    std::lock_guard lock(mutex_);
    return db_ && AddMetaInt("dropped." + service, -count);
}

std::string AnalyticsOutbox::Meta(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (auto waiting = pendingMeta_.find(key); waiting != pendingMeta_.end()) return waiting->second;
    if (!db_) return {};
    sqlite3_reset(metaGet_);
    sqlite3_bind_text(metaGet_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string v = sqlite3_step(metaGet_) == SQLITE_ROW ? Text(metaGet_, 0) : std::string();
    sqlite3_reset(metaGet_);
    return v;
}

bool AnalyticsOutbox::SetMeta(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    // Without the file its stored values are unknown; one set now would overwrite them later.
    if (!db_) return false;
    pendingMeta_[key] = value;
    if (WriteWaitingLocked()) return true;
    KeepWaitingLocked();
    return true;
}

}  // namespace bm
