#pragma once
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace bm {

/// What every SQLite file the game owns (the store, the analytics outbox) is held to: it is opened
/// on a connection that fires no triggers and reads no views, it holds exactly the game's own
/// objects, and a file that is not one of ours is moved aside under a new name, never overwritten.
class StoreFile {
public:
    /// One object a file of ours may hold, as sqlite_schema lists it.
    struct Object {
        const char* type;   ///< "table" or "index"
        const char* name;   ///< the object's name
        const char* table;  ///< the table it belongs to (its own name for a table)
        const char* sql;    ///< the statement sqlite keeps for it; nullptr for an automatic index
    };

    /// What CheckSchema found.
    struct Schema {
        int rc = 0;                          ///< sqlite's code when the schema could not be read (0: read)
        std::string problem;                 ///< the first object that is not ours; empty when all are
        std::vector<const Object*> present;  ///< the allowed objects the file holds
        /// True when the file holds `object` (one of the allowed list).
        bool Has(const Object& object) const;
    };

    /// Opens `path` read-write, creating it when missing, with triggers and views switched off and
    /// the schema untrusted, so nothing a file brings along runs on our connection. Returns sqlite's
    /// code; `db` may be set even on failure and is then the caller's to close.
    static int Open(const std::string& path, sqlite3** db);
    /// True when sqlite's error code says the file's bytes are no database of ours (not a
    /// database, malformed, a format or schema it cannot use), as opposed to a file it cannot
    /// reach now (locked, busy, no permission, disk full, out of memory).
    static bool IsDamage(int code);
    /// True when the code says another connection holds the file.
    static bool IsLocked(int code);
    /// Compares every object of the open file with `allowed` (type, name, table and statement).
    static Schema CheckSchema(sqlite3* db, const std::vector<Object>& allowed);
    /// Empty when the connection may write the file; a reason when sqlite opened a file that we may
    /// write as read-only, which a header asking for a newer file format does.
    static std::string ReadOnlyProblem(sqlite3* db, const std::string& path);
    /// The first free `path.damaged[.N]` name (companion files included), or empty.
    static std::string FreeAsideName(const std::string& path);
    /// Moves `path` and its companion files (-journal, -wal, -shm) to FreeAsideName(path). Returns
    /// the new name, or empty with `error` set. `who` starts the warning about a companion that
    /// could not be moved.
    static std::string SetAside(const std::string& path, std::string& error, std::string_view who);

    /// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
    static bool IsValidUtf8(std::string_view text);
    /// `text` in double quotes.
    static std::string Quoted(std::string_view text);
    /// `text` quoted, with bytes that are not printable UTF-8 written as \xNN (for names from a file).
    static std::string Printable(std::string_view text);
};

}  // namespace bm
