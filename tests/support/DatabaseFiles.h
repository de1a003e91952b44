#pragma once
// The game's database files as other programs meet them: SQL run straight on a file, and another
// process holding a file's lock for as long as a test needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bm::test {

/// Runs `sql` on the file, as another program or an older build might have left it.
inline void RawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

/// The first column of every row `sql` gives, as text ("" for NULL).
inline std::vector<std::string> RawColumn(const std::string& path, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << path << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db) << sql;
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Changes one byte of a file in place.
inline void PatchByte(const std::string& path, size_t at, char value) {
    std::string bytes = ReadBytes(path);
    ASSERT_LT(at, bytes.size());
    bytes[at] = value;
    WriteBytes(path, bytes);
}

/// Changes `from` to `to` (of the same length) where it first stands in the root page of `table`,
/// and nowhere else: the table then disagrees with its indexes, as after a half-written page.
inline void PatchInTable(const std::string& path, const std::string& table, const std::string& from,
                         const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    auto root = RawColumn(path, "SELECT rootpage FROM sqlite_schema WHERE name = '" + table + "'");
    auto pageSize = RawColumn(path, "PRAGMA page_size");
    ASSERT_EQ(root.size(), 1u);
    ASSERT_EQ(pageSize.size(), 1u);
    const size_t size = std::stoul(pageSize[0]), start = (std::stoul(root[0]) - 1) * size;
    std::string bytes = ReadBytes(path);
    size_t at = bytes.find(from, start);
    ASSERT_TRUE(at != std::string::npos && at + from.size() <= start + size) << from << " is not in " << table;
    bytes.replace(at, from.size(), to);
    WriteBytes(path, bytes);
}

/// Another process holding a database file until Release or destruction: inside a write
/// transaction (readers go on, as with WAL, but no one else writes), or with a lock on the whole
/// file (no one else even reads it). Made before the test starts threads of its own.
class HeldFile {
public:
    enum class How { WriteTransaction, WholeFile };

    HeldFile(const std::string& path, How how) {
        int ready[2], control[2];
        if (pipe(ready) != 0 || pipe(control) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(control[1]);
            char ok = Hold(path, how) ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            char b;
            while (read(control[0], &b, 1) > 0) {
            }
            _exit(0);  // the lock goes with the process, without a commit
        }
        close(ready[1]);
        close(control[0]);
        control_ = control[1];
        char ok = '0';
        if (pid_ > 0 && read(ready[0], &ok, 1) != 1) ok = '0';
        close(ready[0]);
        held_ = ok == '1';
    }
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return held_; }
    void Release() {
        if (pid_ <= 0) return;
        close(control_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static bool Hold(const std::string& path, How how) {
        if (how == How::WholeFile) {
            int fd = open(path.c_str(), O_RDWR);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            return fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0;
        }
        sqlite3* db = nullptr;
        return sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
               sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    pid_t pid_ = -1;
    int control_ = -1;
    bool held_ = false;
};

}  // namespace bm::test
