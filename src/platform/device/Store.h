#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace bm {

/// The persistent key-value store: 32-bit integers, floats and strings under string keys.
/// Values set are visible at once; Save() makes them durable in one transaction, so a crash at any
/// moment leaves the file holding either the previous or the new saved values. Until Open() is
/// called the store lives in memory only, which is what unit tests of game code use.
class Store {
public:
    /// A stored value; the alternative held is the value's kind.
    using Value = std::variant<std::int32_t, float, std::string>;

    /// One key with its value, as listed by Entries().
    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    /// An empty store in memory.
    Store() = default;
    /// Closes the file without saving: unsaved changes are dropped, as they would be by a crash.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The process-wide store (in memory until someone calls Open on it).
    static Store& Instance();
    /// `$XDG_DATA_HOME/brindlemoor/store.db`, else `$HOME/.local/share/brindlemoor/store.db`; empty
    /// when neither variable is usable.
    static std::string DefaultPath();
    /// "int", "float" or "string": the kind of a value as the state dump writes it.
    static const char* KindName(const Value& value);

    /// Opens the store file at `path`, creating it and its folder when missing, and replaces every
    /// value in memory with the file's. A file that is not a valid store (not a database, damaged,
    /// a header this sqlite cannot write, or anything in it besides the store's own table and key
    /// index: views, triggers, other indexes or tables) is renamed aside (to `path.damaged`, or
    /// `path.damaged.N` if that is taken) and a fresh store is started in its place, holding the
    /// values of the file's own table when that table could still be read. Rows that hold no store value (an unknown
    /// kind, an integer outside 32 bits, text that is not UTF-8) cost only themselves: every other value loads, the
    /// file as it was is copied to the first free `path.damaged[.N]`, the bad rows are removed from it and one warning
    /// names them. Returns false, logs why and keeps working in memory when no file could be used (a file locked by
    /// another program, most likely a second copy of the game, is said as such).
    bool Open(const std::string& path);
    /// Opens DefaultPath(); when neither variable names a folder, `brindlemoor-data/store.db` under
    /// the working folder, which one warning says.
    bool OpenDefault();
    /// Detaches from any file and starts an empty store in memory; Save() then keeps a snapshot that
    /// Reload() returns to, so code under test behaves as with a file.
    void OpenInMemory();
    /// Drops unsaved changes: reads the file again (or returns to the last in-memory snapshot).
    bool Reload();
    /// Writes every change since the last save (sets, deletions, DeleteAll) in one transaction.
    /// On failure logs why, keeps the changes pending for the next Save and returns false.
    bool Save();
    /// The run's last save, at shutdown: saves what is pending, then says in one warning when
    /// nothing this run changed reached a file (every save failed, or the store lived in memory
    /// because its file could not be used).
    void Finish();

    /// The integer under `key`, or `defaultValue` when the key is missing or holds another kind.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The float under `key`, or `defaultValue` when the key is missing or holds another kind.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string under `key`, or `defaultValue` when the key is missing or holds another kind.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Sets `key` to an integer, whatever kind it held before.
    void SetInt(std::string_view key, std::int32_t value);
    /// Sets `key` to a float, whatever kind it held before.
    void SetFloat(std::string_view key, float value);
    /// Sets `key` to a string, whatever kind it held before. A key or a string that is not valid
    /// UTF-8 is refused with a warning (the store keeps what it held).
    void SetString(std::string_view key, std::string_view value);
    /// True when `key` holds a value of any kind.
    bool Has(std::string_view key) const;
    /// Removes `key`; nothing happens when it is missing.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Every key with its value, sorted by key (for the state dump).
    std::vector<Entry> Entries() const;
    /// True when values were changed since the last Save, Open or Reload.
    bool HasUnsavedChanges() const;
    /// The file in use, or empty when the store lives in memory.
    std::string Path() const;
    /// The last problem met with the file by Open, Reload or Save; cleared by Open and by a
    /// successful Reload or Save of a file.
    std::string LastError() const;

    /// How saving stands, in the terms the player is told.
    enum class Saving {
        Working,       ///< saves reach the file, or the store was put in memory on purpose
        Failing,       ///< a file is in use but its last save failed; the changes wait for the next one
        MemoryOnly,    ///< no file could be used, so nothing this run changes is saved
        LockedByOther  ///< the file is held by another program, most likely another copy of the game
    };
    Saving SavingState() const;

private:
    void ResetLocked();
    bool OpenLocked(const std::string& path, bool allowRecovery);
    /// A row of the file that holds no store value, found by LoadLocked.
    struct BadRow {
        std::int64_t rowid = 0;
        std::string problem;  ///< names the key and what is wrong with the row
    };
    /// Reads every row into `into` (bad ones into `bad`); returns sqlite's code, with `reason` on failure.
    int LoadLocked(std::map<std::string, Value, std::less<>>& into, std::vector<BadRow>& bad, std::string& reason);
    void SetAsideBadRowsLocked(const std::vector<BadRow>& bad);
    bool SaveLocked();
    void CloseLocked();
    void SetLocked(std::string_view key, Value value);
    void Fail(std::string message, bool isError = true);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string lastError_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Value, std::less<>> memorySnapshot_;  ///< what Save() keeps without a file
    std::set<std::string, std::less<>> changedKeys_;            ///< set or deleted since the last save
    bool clearedAll_ = false;                                   ///< DeleteAll since the last save
    bool lockedByOther_ = false;                                ///< Open found the file locked by another program
    bool lastSaveFailed_ = false;                               ///< the last save that had changes for the file failed
    std::string memoryReason_;  ///< why the store lives in memory after Open failed; empty otherwise
    int savesTried_ = 0;        ///< saves of this run that had changes to write to the file
    int savesFailed_ = 0;       ///< of those, the ones that failed
    int memorySaves_ = 0;       ///< saves with changes while the store lived in memory for memoryReason_
};

}  // namespace bm
