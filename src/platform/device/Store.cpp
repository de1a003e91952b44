#include "platform/device/Store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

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

// Companion files sqlite may keep beside a database. They belong to that database: a leftover
// journal would be played back into whatever file takes the name next.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The error codes by which sqlite says the bytes themselves are not a database it can read, as
// opposed to a file it cannot reach (busy, permissions, disk full).
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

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

// The first free `path.damaged[.N]` name for a copy of the file, or empty.
std::string FreeAsideName(const std::string& path) {
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
        bool taken = fs::exists(aside, ec);
        for (const char* sidecar : kSidecars) taken = taken || fs::exists(aside + sidecar, ec);
        if (!taken) return aside;
    }
    return {};
}

// Moves a damaged store and its companion files to the first free `path.damaged[.N]` name, so
// nothing of it is lost and a fresh store can take its place. Returns the new name, or empty with
// `error` set.
std::string SetAside(const std::string& path, std::string& error) {
    std::string aside = FreeAsideName(path);
    if (aside.empty()) {
        error = "every name from " + Quoted(path + ".damaged") + " to " + Quoted(path + ".damaged.999") + " is taken";
        return {};
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* sidecar : kSidecars) {
        if (!fs::exists(path + sidecar, ec)) continue;
        fs::rename(path + sidecar, aside + sidecar, ec);
        if (ec) Log::Warning("Store: could not move " + Quoted(path + sidecar) + " aside: " + ec.message());
    }
    return aside;
}

bool IsValidUtf8(std::string_view text);

// A key as a log line may show it: quoted, with bytes that are not printable UTF-8 as \xNN.
std::string Printable(std::string_view text) {
    bool plain = IsValidUtf8(text);
    for (unsigned char c : text) plain = plain && c >= 0x20 && c != 0x7f;
    if (plain) return Quoted(text);
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out + "\"";
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. Strings leave the store
// for JSON (the state dump) and the screen, which both need valid text.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char c = byte(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || c > 0xF4 || c == 0xC0 || c == 0xC1 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((byte(i + k) & 0xC0) != 0x80) return false;
        unsigned char second = byte(i + 1);
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
            (c == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
    return true;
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
        case kKindInt: return "int";
        case kKindFloat: return "float";
        default: return "string";
    }
}

bool Store::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!changedKeys_.empty() || clearedAll_)
        Log::Warning("Store: opening " + Quoted(path) + " drops changes that were never saved");
    CloseLocked();
    values_.clear();
    memorySnapshot_.clear();
    changedKeys_.clear();
    clearedAll_ = false;
    lastError_.clear();
    return OpenLocked(path, true);
}

void Store::OpenInMemory() {
    std::lock_guard lock(mutex_);
    CloseLocked();
    values_.clear();
    memorySnapshot_.clear();
    changedKeys_.clear();
    clearedAll_ = false;
    lastError_.clear();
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
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
    if (rc == SQLITE_OK) rc = Query(db_, "PRAGMA quick_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        damaged = true;
        reason = "integrity check failed: " + check;
    }
    std::string schema;
    if (rc == SQLITE_OK && !damaged)
        rc = Query(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'store'", &schema);
    if (rc == SQLITE_OK && !damaged) {
        if (schema.empty()) {
            rc = Query(db_, kCreateTable);
        } else if (schema != kStoredSchema) {
            damaged = true;
            reason = "its table \"store\" has another shape";
        }
    }
    if (rc != SQLITE_OK) {
        damaged = IsDamage(sqlite3_extended_errcode(db_));
        reason = sqlite3_errmsg(db_);
    }

    std::map<std::string, Value, std::less<>> loaded;
    std::vector<BadRow> bad;
    if (rc == SQLITE_OK && !damaged && LoadLocked(loaded, damaged, reason, bad)) {
        if (mode != "delete") Log::Warning("Store: " + Quoted(path) + " kept journal mode " + Quoted(mode));
        if (sqlite3_db_readonly(db_, "main") == 1)
            Fail(Quoted(path) + " is read-only: values load but saving them will fail", false);
        if (!bad.empty()) SetAsideBadRowsLocked(bad);
        values_ = std::move(loaded);
        return true;
    }
    CloseLocked();

    if (!damaged) {
        Fail("cannot open " + Quoted(path) + ": " + reason + "; values are kept in memory only");
        return false;
    }
    if (!allowRecovery) {
        Fail("the fresh store " + Quoted(path) + " is not usable: " + reason + "; values are kept in memory only");
        return false;
    }
    // The file is kept under another name rather than overwritten: it may still hold progress that
    // someone can recover by hand, and a store that refuses to open forever would lose every save.
    std::string renameError;
    std::string aside = SetAside(path, renameError);
    if (aside.empty()) {
        Fail(Quoted(path) + " is not a valid store (" + reason + ") and could not be set aside (" + renameError +
             "); it is left untouched and values are kept in memory only");
        return false;
    }
    Fail(Quoted(path) + " is not a valid store (" + reason + "); it was kept as " + Quoted(aside) +
         " and an empty store started in its place");
    std::string recoveryNote = lastError_;
    bool opened = OpenLocked(path, false);
    if (opened) lastError_ = recoveryNote;
    return opened;
}

bool Store::LoadLocked(std::map<std::string, Value, std::less<>>& into, bool& damaged, std::string& reason,
                       std::vector<BadRow>& bad) {
    Statement s;
    int rc = sqlite3_prepare_v2(db_, "SELECT rowid, key, kind, value FROM store", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) {
        damaged = IsDamage(sqlite3_extended_errcode(db_));
        reason = sqlite3_errmsg(db_);
        return false;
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
        damaged = IsDamage(sqlite3_extended_errcode(db_));
        reason = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void Store::SetAsideBadRowsLocked(const std::vector<BadRow>& bad) {
    std::string rows;
    for (const BadRow& row : bad) rows += (rows.empty() ? "" : "; ") + row.problem;
    const std::string what = std::to_string(bad.size()) + (bad.size() == 1 ? " row" : " rows") + " of " +
                             Quoted(path_) + " held no store value (" + rows + ")";

    // The whole file is copied before the rows go, so whatever they held can still be looked at.
    std::error_code ec;
    std::string copy = FreeAsideName(path_);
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
        bool damaged = false;
        std::string reason;
        std::vector<BadRow> bad;
        if (!LoadLocked(loaded, damaged, reason, bad)) {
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
        memorySnapshot_ = values_;
        changedKeys_.clear();
        clearedAll_ = false;
        return true;
    }
    if (changedKeys_.empty() && !clearedAll_) return true;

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
        return false;
    }
    changedKeys_.clear();
    clearedAll_ = false;
    lastError_.clear();
    return true;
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
    Log::Warning("Store: key " + Quoted(key) + " holds a value of kind " + Store::KindName(found->second) +
                 ", not " + wanted + "; the default is returned");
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

std::string Store::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

}  // namespace bm
