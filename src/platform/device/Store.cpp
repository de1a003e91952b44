#include "platform/device/Store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/device/StoreFile.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// Kinds as written in the `kind` column; they follow the order of Store::Value's alternatives.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// How long a save or an open waits for another process (a second copy of the game) that holds the
// file, before it gives up and reports the store as busy.
constexpr int kBusyTimeoutMs = 500;

// The one table. sqlite keeps its creating statement as "CREATE TABLE store (...)" (IF NOT EXISTS
// dropped), so comparing that text with what a file holds tells our table from one of another shape.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kStoredSchema =
    "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

std::string Quoted(std::string_view text) { return StoreFile::Quoted(text); }
std::string Printable(std::string_view text) { return StoreFile::Printable(text); }
bool IsValidUtf8(std::string_view text) { return StoreFile::IsValidUtf8(text); }

// The objects a store file holds: the table and the index sqlite makes for its primary key.
const std::vector<StoreFile::Object> kObjects = {
    {"table", "store", "store", kStoredSchema},
    {"index", "sqlite_autoindex_store_1", "store", nullptr},
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs `sql` and returns the first column of its first row in `firstRow` (empty when no row).
int Query(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        if (first && firstRow) {
            const unsigned char* text = sqlite3_column_text(s.stmt, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_type(stmt, column) == SQLITE_BLOB ? sqlite3_column_blob(stmt, column)
                                                                        : sqlite3_column_text(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

}  // namespace

Store::~Store() { CloseLocked(); }

Store& Store::Instance() {
    static Store store;
    return store;
}

std::string Store::DefaultPath() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored like an unset one.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "brindlemoor" / "store.db").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "brindlemoor" / "store.db").string();
    return {};
}

const char* Store::KindName(const Value& value) {
    switch (value.index()) {
        case kKindInt:
            return "int";
        case kKindFloat:
            return "float";
        default:
            return "string";
    }
}

bool Store::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!changedKeys_.empty() || clearedAll_)
        Log::Warning("Store: opening " + Quoted(path) + " drops changes that were never saved");
    ResetLocked();
    bool opened = OpenLocked(path, true);
    if (!opened) memoryReason_ = lastError_;
    return opened;
}

bool Store::OpenDefault() {
    std::string path = DefaultPath();
    if (path.empty()) {
        // Without either variable there is no user data folder to follow. A store in memory would
        // lose every run's progress without a word, so the progress goes beside the game instead.
        std::error_code ec;
        fs::path here = fs::current_path(ec);
        if (!ec) {
            path = (here / "brindlemoor-data" / "store.db").string();
            Log::Warning("Store: neither XDG_DATA_HOME nor HOME is set; progress is kept in " + Quoted(path));
        }
    }
    return Open(path);
}

void Store::OpenInMemory() {
    std::lock_guard lock(mutex_);
    ResetLocked();
}

void Store::ResetLocked() {
    CloseLocked();
    values_.clear();
    memorySnapshot_.clear();
    changedKeys_.clear();
    clearedAll_ = false;
    lastError_.clear();
    memoryReason_.clear();
    lockedByOther_ = lastSaveFailed_ = false;
    savesTried_ = savesFailed_ = memorySaves_ = 0;
}

bool Store::OpenLocked(const std::string& path, bool allowRecovery) {
    if (path.empty()) {
        Fail("no store file given; values are kept in memory only");
        return false;
    }
    std::error_code ec;
    fs::path file(path);
    if (!file.has_filename() || fs::is_directory(file, ec)) {
        Fail(Quoted(path) + " is a folder, not a store file; values are kept in memory only");
        return false;
    }
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Fail("cannot create the folder of " + Quoted(path) + ": " + ec.message() +
                 "; values are kept in memory only");
            return false;
        }
    }

    sqlite3* db = nullptr;
    int rc = StoreFile::Open(path, &db);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        Fail("cannot open " + Quoted(path) + ": " + reason + "; values are kept in memory only");
        return false;
    }
    db_ = db;
    path_ = path;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Rollback journal with synchronous=FULL rather than WAL: the store is written a few times per
    // level, so WAL's faster commits buy nothing, while a rollback journal leaves one self-contained
    // file at rest (no -wal/-shm beside it to lose when the file is copied or set aside). FULL syncs
    // the journal before the database is touched and the database before the journal is dropped,
    // so a crash or a power cut leaves the old or the new values; the next open plays a hot journal
    // back before anything is read.
    bool damaged = false;
    std::string reason;
    std::string mode;
    rc = Query(db_, "PRAGMA journal_mode=DELETE", &mode);
    if (rc == SQLITE_OK) rc = Query(db_, "PRAGMA synchronous=FULL");
    std::string check;
    // The whole check, the key index against the table included: the file is a few pages, and an
    // index out of step with its table would fail every save.
    if (rc == SQLITE_OK) rc = Query(db_, "PRAGMA integrity_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        damaged = true;
        reason = "integrity check failed: " + check;
    }
    // Only the game's own table and its key index are taken: a view, a trigger, an index or a table
    // of anyone else's makes the file another program's, whatever its table says.
    StoreFile::Schema schema;
    if (rc == SQLITE_OK && !damaged) {
        schema = StoreFile::CheckSchema(db_, kObjects);
        rc = schema.rc;
        damaged = rc == SQLITE_OK && !schema.problem.empty();
        if (damaged) reason = schema.problem;
    }
    if (rc == SQLITE_OK && !damaged) {
        reason = StoreFile::ReadOnlyProblem(db_, path);
        damaged = !reason.empty();
    }
    // The values of a file whose own table is sound but which is refused for what else it holds
    // (or for its header) are carried into the fresh store: the player keeps the progress.
    const bool salvageable = damaged && check == "ok" && schema.Has(kObjects[0]);
    if (rc == SQLITE_OK && !damaged && !schema.Has(kObjects[0])) rc = Query(db_, kCreateTable);
    if (rc != SQLITE_OK) {
        damaged = StoreFile::IsDamage(rc);
        reason = sqlite3_errmsg(db_);
    }

    std::map<std::string, Value, std::less<>> loaded;
    std::vector<BadRow> bad;
    if (rc == SQLITE_OK && !damaged) {
        rc = LoadLocked(loaded, bad, reason);
        damaged = rc != SQLITE_OK && StoreFile::IsDamage(rc);
    }
    if (rc == SQLITE_OK && !damaged) {
        if (mode != "delete") Log::Warning("Store: " + Quoted(path) + " kept journal mode " + Quoted(mode));
        if (sqlite3_db_readonly(db_, "main") == 1)
            Fail(Quoted(path) + " is read-only: values load but saving them will fail", false);
        if (!bad.empty()) SetAsideBadRowsLocked(bad);
        values_ = std::move(loaded);
        return true;
    }
    std::map<std::string, Value, std::less<>> salvaged;
    if (salvageable) {
        std::string ignored;
        std::vector<BadRow> unreadable;
        if (LoadLocked(salvaged, unreadable, ignored) != SQLITE_OK) salvaged.clear();
    }
    CloseLocked();

    if (!damaged) {
        if (StoreFile::IsLocked(rc)) {
            lockedByOther_ = true;
            Fail(Quoted(path) +
                 " is locked by another program (most likely another copy of the game that is still running); "
                 "this run starts from an empty store and nothing it changes is saved");
        } else {
            Fail("cannot open " + Quoted(path) + ": " + reason + "; values are kept in memory only");
        }
        return false;
    }
    if (!allowRecovery) {
        Fail("the fresh store " + Quoted(path) + " is not usable: " + reason + "; values are kept in memory only");
        return false;
    }
    // The file is kept under another name rather than overwritten: it may still hold progress that
    // someone can recover by hand, and a store that refuses to open forever would lose every save.
    std::string renameError;
    std::string aside = StoreFile::SetAside(path, renameError, "Store");
    if (aside.empty()) {
        Fail(Quoted(path) + " is not a valid store (" + reason + ") and could not be set aside (" + renameError +
             "); it is left untouched and values are kept in memory only");
        return false;
    }
    const std::string carried = salvaged.empty() ? std::string(" and an empty store started in its place")
                                                 : " and a fresh store started in its place with its " +
                                                       std::to_string(salvaged.size()) +
                                                       (salvaged.size() == 1 ? " value" : " values");
    Fail(Quoted(path) + " is not a valid store (" + reason + "); it was kept as " + Quoted(aside) + carried);
    std::string recoveryNote = lastError_;
    if (!OpenLocked(path, false)) return false;
    lastError_ = recoveryNote;
    if (!salvaged.empty()) {
        for (const auto& [key, value] : salvaged) changedKeys_.insert(key);
        values_ = std::move(salvaged);
        if (SaveLocked()) lastError_ = recoveryNote;
    }
    return true;
}

int Store::LoadLocked(std::map<std::string, Value, std::less<>>& into, std::vector<BadRow>& bad, std::string& reason) {
    Statement s;
    int rc = sqlite3_prepare_v2(db_, "SELECT rowid, key, kind, value FROM store", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return rc;
    }
    // A row that is no store value spoils only itself: it is listed in `bad` and every other row
    // still loads, so one odd key never costs the player the rest of the progress.
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        std::string key = ColumnBytes(s.stmt, 1);
        sqlite3_int64 kind = sqlite3_column_int64(s.stmt, 2);
        int type = sqlite3_column_type(s.stmt, 3);
        std::string problem;
        if (sqlite3_column_type(s.stmt, 1) != SQLITE_TEXT || !IsValidUtf8(key)) {
            problem = "its key is not UTF-8 text";
        } else if (sqlite3_column_type(s.stmt, 2) != SQLITE_INTEGER) {
            problem = "its kind is not a number";
        } else if (kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s.stmt, 3);
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                into[key] = static_cast<std::int32_t>(v);
            else
                problem = "its integer " + std::to_string(v) + " is outside 32 bits";
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            double v = sqlite3_column_double(s.stmt, 3);
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
                problem = "its number is outside the range of a float";
            else
                into[key] = static_cast<float>(v);
        } else if (kind == kKindFloat && type == SQLITE_NULL) {
            into[key] = std::numeric_limits<float>::quiet_NaN();  // sqlite writes NaN as NULL
        } else if (kind == kKindString && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            std::string text = ColumnBytes(s.stmt, 3);
            if (IsValidUtf8(text))
                into[key] = std::move(text);
            else
                problem = "its string is not valid UTF-8";
        } else if (kind < kKindInt || kind > kKindString) {
            problem = "kind " + std::to_string(kind) + " is not a kind of value";
        } else {
            problem = "its value does not match kind " + std::to_string(kind);
        }
        if (!problem.empty())
            bad.push_back({sqlite3_column_int64(s.stmt, 0), "key " + Printable(key) + ": " + problem});
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return rc;
    }
    return SQLITE_OK;
}

void Store::SetAsideBadRowsLocked(const std::vector<BadRow>& bad) {
    std::string rows;
    for (const BadRow& row : bad) rows += (rows.empty() ? "" : "; ") + row.problem;
    const std::string what = std::to_string(bad.size()) + (bad.size() == 1 ? " row" : " rows") + " of " +
                             Quoted(path_) + " held no store value (" + rows + ")";

    // The whole file is copied before the rows go, so whatever they held can still be looked at.
    std::error_code ec;
    std::string copy = StoreFile::FreeAsideName(path_);
    if (copy.empty() || !fs::copy_file(path_, copy, ec) || ec) {
        Fail(what + "; no copy of the file could be kept (" + (copy.empty() ? "every name is taken" : ec.message()) +
                 "), so they stay in it, unused; every other value was loaded",
             false);
        return;
    }
    Statement remove;
    int rc = Query(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM store WHERE rowid = ?1", -1, &remove.stmt, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < bad.size(); ++i) {
        sqlite3_reset(remove.stmt);
        sqlite3_bind_int64(remove.stmt, 1, bad[i].rowid);
        rc = sqlite3_step(remove.stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = Query(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Query(db_, "ROLLBACK");
        Fail(what + "; the file was copied to " + Quoted(copy) + " but the rows could not be removed (" + reason +
                 "), so they stay in it, unused; every other value was loaded",
             false);
        return;
    }
    Fail(what + "; they were removed, the file as it was is kept as " + Quoted(copy) +
             ", and every other value was loaded",
         false);
}

bool Store::Reload() {
    std::lock_guard lock(mutex_);
    if (!db_) {
        values_ = memorySnapshot_;
    } else {
        std::map<std::string, Value, std::less<>> loaded;
        std::string reason;
        std::vector<BadRow> bad;
        if (LoadLocked(loaded, bad, reason) != SQLITE_OK) {
            Fail("cannot reload " + Quoted(path_) + ": " + reason + "; the values in memory are kept");
            return false;
        }
        values_ = std::move(loaded);
        lastError_.clear();
        if (!bad.empty())
            Fail("reloading " + Quoted(path_) + " skipped " + std::to_string(bad.size()) +
                     (bad.size() == 1 ? " row" : " rows") + " that held no store value; every other value was loaded",
                 false);
    }
    changedKeys_.clear();
    clearedAll_ = false;
    return true;
}

bool Store::Save() {
    std::lock_guard lock(mutex_);
    return SaveLocked();
}

bool Store::SaveLocked() {
    if (!db_) {
        if (!memoryReason_.empty() && (!changedKeys_.empty() || clearedAll_)) ++memorySaves_;
        memorySnapshot_ = values_;
        changedKeys_.clear();
        clearedAll_ = false;
        return true;
    }
    if (changedKeys_.empty() && !clearedAll_) return true;
    ++savesTried_;

    // Only the changes are written, all inside one transaction: either the whole set lands in the
    // file or none of it does. IMMEDIATE takes the write lock up front, so a busy file fails here
    // rather than halfway through.
    Statement upsert, remove;
    int rc = Query(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearedAll_) rc = Query(db_, "DELETE FROM store");
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO store (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                                &upsert.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM store WHERE key = ?1", -1, &remove.stmt, nullptr);
    for (auto key = changedKeys_.begin(); rc == SQLITE_OK && key != changedKeys_.end(); ++key) {
        auto found = values_.find(*key);
        sqlite3_stmt* stmt = found == values_.end() ? remove.stmt : upsert.stmt;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (found != values_.end()) {
            const Value& value = found->second;
            sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
            if (auto* i = std::get_if<std::int32_t>(&value)) {
                sqlite3_bind_int64(stmt, 3, *i);
            } else if (auto* f = std::get_if<float>(&value)) {
                sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& text = std::get<std::string>(value);
                sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = Query(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Query(db_, "ROLLBACK");
        Fail("cannot save " + Quoted(path_) + ": " + reason + "; the changes stay pending for the next save");
        ++savesFailed_;
        lastSaveFailed_ = true;
        return false;
    }
    changedKeys_.clear();
    clearedAll_ = false;
    lastError_.clear();
    lastSaveFailed_ = false;
    return true;
}

void Store::Finish() {
    std::lock_guard lock(mutex_);
    SaveLocked();
    // One line for the whole run, so that a player who reads the log after losing progress finds
    // why without counting the failures one by one.
    if (db_ && savesTried_ > 0 && savesFailed_ == savesTried_)
        Log::Warning("Store: none of this run's " + std::to_string(savesTried_) +
                     (savesTried_ == 1 ? " save" : " saves") + " reached " + Quoted(path_) +
                     ", so what changed in this run is lost (the last failure: " + lastError_ + ")");
    else if (!db_ && memorySaves_ > 0)
        Log::Warning("Store: nothing this run changed was saved, as the store lived in memory (" + memoryReason_ + ")");
}

void Store::CloseLocked() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

void Store::Fail(std::string message, bool isError) {
    lastError_ = message;
    if (isError)
        Log::Error("Store: " + message);
    else
        Log::Warning("Store: " + message);
}

namespace {
template <class T>
T GetAs(const std::map<std::string, Store::Value, std::less<>>& values, std::string_view key, T fallback,
        const char* wanted) {
    auto found = values.find(key);
    if (found == values.end()) return fallback;
    if (auto* v = std::get_if<T>(&found->second)) return *v;
    Log::Warning("Store: key " + Quoted(key) + " holds a value of kind " + Store::KindName(found->second) + ", not " +
                 wanted + "; the default is returned");
    return fallback;
}
}  // namespace

std::int32_t Store::GetInt(std::string_view key, std::int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    return GetAs<std::int32_t>(values_, key, defaultValue, "int");
}

float Store::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    return GetAs<float>(values_, key, defaultValue, "float");
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    return GetAs<std::string>(values_, key, std::string(defaultValue), "string");
}

void Store::SetLocked(std::string_view key, Value value) {
    // Only valid text goes in, so everything that reads the store back (the dump, the screen) can
    // trust it; what would not load again is refused here rather than lost later.
    if (!IsValidUtf8(key)) {
        Log::Warning("Store: key " + Printable(key) + " is not valid UTF-8; nothing is stored under it");
        return;
    }
    if (auto* text = std::get_if<std::string>(&value); text && !IsValidUtf8(*text)) {
        Log::Warning("Store: the string for key " + Quoted(key) + " is not valid UTF-8; it is not stored");
        return;
    }
    auto found = values_.find(key);
    if (found == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        found->second = std::move(value);
    changedKeys_.emplace(key);
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    std::lock_guard lock(mutex_);
    SetLocked(key, value);
}

void Store::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    SetLocked(key, value);
}

void Store::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    SetLocked(key, std::string(value));
}

bool Store::Has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void Store::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    changedKeys_.emplace(key);
}

void Store::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    changedKeys_.clear();
    clearedAll_ = true;
}

std::vector<Store::Entry> Store::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

bool Store::HasUnsavedChanges() const {
    std::lock_guard lock(mutex_);
    return !changedKeys_.empty() || clearedAll_;
}

std::string Store::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

Store::Saving Store::SavingState() const {
    std::lock_guard lock(mutex_);
    if (db_) return lastSaveFailed_ ? Saving::Failing : Saving::Working;
    if (lockedByOther_) return Saving::LockedByOther;
    return memoryReason_.empty() ? Saving::Working : Saving::MemoryOnly;
}

std::string Store::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

}  // namespace bm
