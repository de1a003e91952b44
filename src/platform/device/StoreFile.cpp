#include "platform/device/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// Companion files sqlite may keep beside a database. They belong to that database: a leftover
// journal would be played back into whatever file takes the name next.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

bool SameText(const char* a, const unsigned char* b) {
    if (!a || !b) return !a && !b;
    return std::strcmp(a, reinterpret_cast<const char*>(b)) == 0;
}

std::string Column(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

}  // namespace

bool StoreFile::Schema::Has(const Object& object) const {
    for (const Object* o : present)
        if (o == &object) return true;
    return false;
}

int StoreFile::Open(const std::string& path, sqlite3** db) {
    *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A file is data, never code: a trigger or a view it brings would run inside our saves (a
    // trigger can wipe rows or loop for ever), so neither is ever run on our connections. The
    // schema check refuses such files anyway; this holds even for one it did not foresee.
    int done = 0;
    sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &done);
    sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &done);
    sqlite3_db_config(*db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &done);
    sqlite3_db_config(*db, SQLITE_DBCONFIG_DEFENSIVE, 1, &done);
    return SQLITE_OK;
}

bool StoreFile::IsDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_INTERNAL:
        case SQLITE_PERM:
        case SQLITE_ABORT:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_MISUSE:
        case SQLITE_AUTH:
            return false;
        default:
            // Not a database, malformed, "unsupported file format" (a plain SQLITE_ERROR), a
            // schema it cannot parse, a module it does not know: the bytes are the problem.
            return true;
    }
}

bool StoreFile::IsLocked(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

StoreFile::Schema StoreFile::CheckSchema(sqlite3* db, const std::vector<Object>& allowed) {
    Schema out;
    sqlite3_stmt* s = nullptr;
    out.rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", -1, &s, nullptr);
    int foreign = 0;
    while (out.rc == SQLITE_OK) {
        int step = sqlite3_step(s);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            out.rc = step;
            break;
        }
        const Object* match = nullptr;
        const Object* sameName = nullptr;
        for (const Object& o : allowed) {
            if (!SameText(o.type, sqlite3_column_text(s, 0)) || !SameText(o.name, sqlite3_column_text(s, 1))) continue;
            sameName = &o;
            if (SameText(o.table, sqlite3_column_text(s, 2)) && SameText(o.sql, sqlite3_column_text(s, 3))) match = &o;
        }
        if (match) {
            out.present.push_back(match);
            continue;
        }
        // Every foreign object is named (a few at most), so the message tells what the file is.
        if (++foreign > 4) continue;
        std::string type = Column(s, 0);
        std::string what = sameName ? "its " + type + " " + Printable(Column(s, 1)) + " has another shape"
                                    : std::string(type == "index" ? "an " : "a ") +
                                          (type.empty() ? std::string("schema entry") : type) + " " +
                                          Printable(Column(s, 1)) + " the game never makes";
        out.problem += (out.problem.empty() ? (sameName ? "" : "it holds ") : "; ") + what;
    }
    if (foreign > 4) out.problem += "; and " + std::to_string(foreign - 4) + " more";
    if (out.rc != SQLITE_OK) out.rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(s);
    return out;
}

std::string StoreFile::ReadOnlyProblem(sqlite3* db, const std::string& path) {
    if (sqlite3_db_readonly(db, "main") != 1) return {};
    // A file we may not write is the owner's choice, not damage; the saves say why they fail.
    if (access(path.c_str(), W_OK) != 0) return {};
    return "sqlite opens it read-only although the file may be written (its header asks for a newer file format)";
}

std::string StoreFile::FreeAsideName(const std::string& path) {
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
        bool taken = fs::exists(aside, ec);
        for (const char* sidecar : kSidecars) taken = taken || fs::exists(aside + sidecar, ec);
        if (!taken) return aside;
    }
    return {};
}

std::string StoreFile::SetAside(const std::string& path, std::string& error, std::string_view who) {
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
        if (ec)
            Log::Warning(std::string(who) + ": could not move " + Quoted(path + sidecar) + " aside: " + ec.message());
    }
    return aside;
}

// Strings leave the store for JSON (the state dump) and the screen, which both need valid text.
bool StoreFile::IsValidUtf8(std::string_view text) {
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

std::string StoreFile::Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string StoreFile::Printable(std::string_view text) {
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

}  // namespace bm
