/*
 * Checks a key-value store kept in an SQLite file: what it holds in memory, what reaches the file
 * on a save, and what happens when the file is damaged, foreign, locked or out of reach. Tests
 * built on the fixture get a fresh temporary folder and an empty log, and often open a second
 * store on the same path to see what is really on disk. Locks come from a forked process, since a
 * process does not conflict with its own POSIX locks. The last test kills a forked writer over and
 * over and checks that the file holds one complete save.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "../../support/DatabaseFiles.h"
#include "../../support/Watchdog.h"
#include "platform/core/Log.h"
#include "platform/device/Store.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// Binary mode and a whole-buffer copy keep the content exact, which the tests comparing a
// set-aside file with its original rely on.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Picks the setter from the kind the variant holds, so tables of mixed values can be stored in a
// loop. The branches must be `if constexpr`: with a plain `if`, the string case would also have to
// compile as a call to SetInt.
void Set(Store& store, const std::string& key, const Store::Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) store.SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store.SetString(key, v);
        },
        value);
}

// Same kind and the same bits: NaN equals NaN and -0 differs from +0.
bool SameValue(const Store::Value& a, const Store::Value& b) {
    // Comparing the kinds first also makes the std::get below safe from throwing, as b is then
    // known to hold a float too.
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // A plain == would call -0 and +0 equal and NaN different from itself. Comparing bytes
        // settles the zeros, and the isnan pair accepts NaNs whose bits differ.
        return std::memcmp(fa, &fb, sizeof fb) == 0 || (std::isnan(*fa) && std::isnan(fb));
    }
    return a == b;
}

// Holds a whole-file write lock from another process, as a second copy of the game writing the
// store would, until destroyed.
class ForeignLock {
public:
    // The constructor returns once the child has reported whether it got the lock, so a test can
    // check Locked() and go on without sleeping. If the pipe or the fork fails, Locked() is false.
    explicit ForeignLock(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            int fd = open(path.c_str(), O_RDWR);
            // The empty braces zero l_start and l_len; a length of 0 means up to the end of the
            // file, however far it grows.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            char ok = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            // The lock lasts as long as this process does, so the child sleeps here until the
            // destructor kills it. It must not return into the test code it was forked from.
            for (;;) pause();
        }
        // The parent has to drop its own write end, or the read below would wait forever if the
        // child died without writing.
        close(ready[1]);
        char ok = '0';
        if (pid_ > 0 && read(ready[0], &ok, 1) != 1) ok = '0';
        close(ready[0]);
        locked_ = ok == '1';
    }
    ~ForeignLock() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Waiting reaps the child and makes sure its lock is gone before the test takes its next
        // step, such as a save that should now succeed.
        waitpid(pid_, nullptr, 0);
    }
    bool Locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

// Gives a test its own folder and a path for a store file that does not exist yet. The log is
// emptied as well, so counts of its lines cover just the running test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "storetest-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so after this call `pattern` holds the
        // real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "store.db").string();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Log::SetEcho(true);
        std::error_code ec;
        // The error_code form does not throw on a file system error, so a failed clean-up does not
        // turn into a failed test.
        fs::remove_all(dir, ec);
    }

    // A store file holding `count` integer keys, big enough to span many pages.
    std::string MakeStoreBytes(int count) {
        Store store;
        EXPECT_TRUE(store.Open(path));
        // The values are strings of 40 characters. With a count of 2000 that is at least 80,000
        // bytes of values, so a cut or overwrite by thirds hits real content.
        for (int i = 0; i < count; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'x'));
        EXPECT_TRUE(store.Save());
        // Moves the store off the file before its bytes are read and the file is removed. The
        // caller gets the path back unused.
        store.OpenInMemory();
        std::string bytes = ReadBytes(path);
        fs::remove(path);
        return bytes;
    }

    fs::path dir;
    std::string path;
};

TEST_F(StoreTest, MissingKeysGiveTheDefault) {
    Store store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_FALSE(store.Has("level"));
    EXPECT_EQ(store.GetInt("level"), 0);
    EXPECT_EQ(store.GetInt("level", 3), 3);
    EXPECT_EQ(store.GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(store.GetString("name", "Ada"), "Ada");
    EXPECT_TRUE(store.Entries().empty());
}

// Follows one key through four values: 3 is dropped with its store, 4 is saved, 5 is undone by
// Reload and 6 is dropped again. The last open must therefore find 4, which shows that destroying
// a store does not save it.
TEST_F(StoreTest, ValuesAreSeenAtOnceButSurviveReopeningOnlyAfterSave) {
    {
        Store store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("level", 3);
        EXPECT_EQ(store.GetInt("level"), 3);
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    {
        Store store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_FALSE(store.Has("level")) << "a value that was never saved came back";
        store.SetInt("level", 4);
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        store.SetInt("level", 5);
        EXPECT_EQ(store.GetInt("level"), 5);
        ASSERT_TRUE(store.Reload());
        EXPECT_EQ(store.GetInt("level"), 4) << "Reload keeps an unsaved change";
        store.SetInt("level", 6);
    }
    Store store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("level"), 4);
}

TEST_F(StoreTest, DeletionsAreSavedLikeSets) {
    Store store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Save());

    // Opens a separate store on the same path, so it sees what was saved and not what the first
    // store holds in memory. The keys come in the order Entries gives, which the expected lists
    // follow.
    auto keysOnDisk = [&] {
        Store other;
        EXPECT_TRUE(other.Open(path));
        std::vector<std::string> keys;
        for (auto& e : other.Entries()) keys.push_back(e.key);
        return keys;
    };
    using Keys = std::vector<std::string>;

    store.DeleteKey("b");
    // Deleting a key that does not exist must neither fail nor disturb the real deletion waiting
    // beside it.
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.Has("b"));
    EXPECT_EQ(keysOnDisk(), (Keys{"a", "b", "c"}));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(keysOnDisk(), (Keys{"a", "c"}));

    // DeleteAll followed by new sets is one change: the file goes from the old keys to the new ones.
    store.DeleteAll();
    store.SetInt("c", 30);
    store.SetInt("d", 4);
    // The clear and the two sets are still pending, so the file must show the old keys, and not an
    // empty store, until Save.
    EXPECT_EQ(keysOnDisk(), (Keys{"a", "c"}));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(keysOnDisk(), (Keys{"c", "d"}));
    Store reopened;
    ASSERT_TRUE(reopened.Open(path));
    // Key "c" existed before DeleteAll with the value 3. Finding 30 proves the new value was
    // written and the old row did not survive.
    EXPECT_EQ(reopened.GetInt("c"), 30);

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(keysOnDisk(), Keys{});
}

TEST_F(StoreTest, EveryKindRoundTripsThroughTheFileWithItsKind) {
    // Covers the limits of each kind, along with empty, quoted and very long text. The strings
    // with a zero byte are built with an explicit length, because "a\0b" without the 3 would end
    // after "a".
    std::vector<Store::Entry> cases = {
        {"", std::int32_t{7}},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float inf", std::numeric_limits<float>::infinity()},
        {"float max", std::numeric_limits<float>::max()},
        {"float minus inf", -std::numeric_limits<float>::infinity()},
        {"float minus zero", -0.0f},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"float tenth", 0.1f},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"it's \"quoted\"; DROP TABLE store", std::int32_t{-1}},
        {"string empty", std::string()},
        {"string long", std::string(100000, 'q')},
        {"string nul", std::string("a\0b", 3)},
        {"string utf8", std::string("Zoo \xC3\xA9l\xC3\xA9phant \xE2\x9C\x93")},
        {std::string("key\0nul", 7), std::int32_t{2}},
    };
    std::sort(cases.begin(), cases.end(), [](auto& a, auto& b) { return a.key < b.key; });  // as Entries lists them
    {
        Store store;
        ASSERT_TRUE(store.Open(path));
        for (auto& c : cases) Set(store, c.key, c.value);
        ASSERT_TRUE(store.Save());
    }
    Store store;
    ASSERT_TRUE(store.Open(path));
    auto entries = store.Entries();
    // Has to be an ASSERT: the loop below indexes both lists with the same i, and a shorter list
    // would be read past its end.
    ASSERT_EQ(entries.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(entries[i].key, cases[i].key);
        EXPECT_TRUE(SameValue(entries[i].value, cases[i].value))
            << "key \"" << cases[i].key << "\" came back as another " << Store::KindName(entries[i].value);
    }
}

TEST_F(StoreTest, AKeyHoldsOneKindAndOtherGettersGiveTheirDefault) {
    Store store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Save());
    // Saving over an int with a string must replace both value and kind in the file, not add a
    // second row; the count of one entry below confirms it.
    store.SetString("k", "one");
    ASSERT_TRUE(store.Save());

    Store reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_TRUE(reopened.Has("k"));
    EXPECT_EQ(reopened.GetString("k"), "one");
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetFloat("k", 2.5f), 2.5f);
    // Asking for the wrong kind is not an error for the caller, who gets the default passed in,
    // but it does leave a line in the log.
    EXPECT_TRUE(Log::Contains("key \"k\" holds a value of kind string, not int"));
    ASSERT_EQ(reopened.Entries().size(), 1u);
    EXPECT_STREQ(Store::KindName(reopened.Entries()[0].value), "string");

    // Setting another kind works on a loaded key too: the string is gone, the int getter still
    // falls back to -1, and the float is found.
    reopened.SetFloat("k", 1.0f);
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetFloat("k"), 1.0f);
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideAndAnEmptyStoreTakesItsPlace) {
    struct Damage {
        const char* name;
        std::function<std::string(std::string)> make;  // from the bytes of a valid store
    };
    // The variants run from a file with nothing of SQLite in it to one whose start is intact.
    // "truncated" keeps the first third, "scribbled" overwrites the middle third, and "header
    // only" keeps just the 100 bytes of SQLite's file header.
    const std::vector<Damage> damages = {
        {"garbage",
         [](std::string) {
             std::string bytes;
             for (int i = 0; i < 300; ++i) bytes += "this is not a store, just some bytes\n";
             return bytes;
         }},
        {"truncated", [](std::string bytes) { return bytes.substr(0, bytes.size() / 3); }},
        {"scribbled",
         [](std::string bytes) {
             for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) bytes[i] = '\xA5';
             return bytes;
         }},
        {"header only", [](std::string bytes) { return bytes.substr(0, 100); }},
    };
    const std::string validBytes = MakeStoreBytes(2000);

    for (auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::string bytes = damage.make(validBytes);
        WriteBytes(path, bytes);
        Log::Clear();

        Store store;
        // Open reports success here, since a usable store file ends up at the path; that something
        // was wrong shows in LastError and in the log.
        EXPECT_TRUE(store.Open(path));
        EXPECT_EQ(store.Path(), path);
        EXPECT_NE(store.LastError().find("is not a valid store"), std::string::npos) << store.LastError();
        EXPECT_TRUE(Log::Contains("is not a valid store"));
        EXPECT_TRUE(store.Entries().empty());
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes) << "the damaged file was not kept as it was";

        store.SetInt("level", 2);
        ASSERT_TRUE(store.Save());
        Store reopened;
        ASSERT_TRUE(reopened.Open(path));
        EXPECT_EQ(reopened.GetInt("level"), 2);
        // An empty LastError shows that the replacement is a sound file and that the earlier
        // complaint does not come back on the next open.
        EXPECT_EQ(reopened.LastError(), "");
        // Frees the name for the next round. If it were still taken, the next file would be kept
        // as ".damaged.1" and the byte comparison would read the wrong one.
        fs::remove(path + ".damaged");
    }
}

// SQL run straight on a store file, as another program or an older build might have left it.
using test::RawSql;

// Counts log lines, not occurrences: a line that holds the text twice adds one. Tests use it to
// check that a message is given once and not repeated.
int LinesContaining(const std::string& text) {
    int n = 0;
    for (auto& l : Log::Lines()) n += l.message.find(text) != std::string::npos;
    return n;
}

TEST_F(StoreTest, ABadRowCostsOnlyItselfAndTheFileAsItWasIsKept) {
    struct Case {
        const char* name;
        const char* rows;   // VALUES of the bad rows (key, kind, value)
        const char* named;  // what the warning must name
    };
    // The numbers sit just past the limits: 2147483648 is one more than the largest 32-bit int and
    // -2147483649 one less than the smallest. The last case has two bad rows and expects a single
    // line that gives their number.
    const Case cases[] = {
        {"unknown kind", "('zz', 7, 1)", "kind 7"},
        {"integer beyond 32 bits", "('big', 0, 2147483648)", "outside 32 bits"},
        {"number beyond a float", "('huge', 1, 1e300)", "range of a float"},
        {"string not UTF-8", "('title', 2, CAST(X'66FF6F' AS TEXT))", "not valid UTF-8"},
        {"overlong UTF-8", "('title', 2, CAST(X'C0AF' AS TEXT))", "not valid UTF-8"},
        {"key not UTF-8", "(CAST(X'6BED' AS TEXT), 0, 3)", "key \"k\\xed\""},
        {"key not text", "(X'6B6579', 0, 3)", "not UTF-8 text"},
        {"kind not a number", "('k', 'int', 3)", "kind is not a number"},
        {"value of another kind", "('k', 0, 'three')", "does not match kind 0"},
        {"two bad rows", "('zz', 9, 1), ('big', 0, -2147483649)", "2 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Clears what the previous case left, so the kept copy lands on ".damaged" again. Files
        // that are not there do no harm.
        for (const char* file : {"", ".damaged", ".damaged.1"}) fs::remove(path + file, ec);
        {
            Store store;
            ASSERT_TRUE(store.Open(path));
            store.SetInt("levelUnlock", 7);
            store.SetInt("PolicyAgreed", 1);
            store.SetFloat("volume", 0.5f);
            store.SetString("name", "Brindle zoo \xC3\xA9");
            ASSERT_TRUE(store.Save());
        }
        RawSql(path, std::string("INSERT INTO store (key, kind, value) VALUES ") + c.rows);
        // Has to be read after the bad rows go in and before Open, which rewrites the file without
        // them.
        const std::string bytes = ReadBytes(path);
        Log::Clear();

        Store store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("levelUnlock"), 7) << "progress was lost";
        EXPECT_EQ(store.GetInt("PolicyAgreed"), 1) << "consent was lost";
        EXPECT_EQ(store.GetFloat("volume"), 0.5f);
        EXPECT_EQ(store.GetString("name"), "Brindle zoo \xC3\xA9");
        // The four are the values saved above; a bad row must not show up even under a default or
        // a changed value.
        EXPECT_EQ(store.Entries().size(), 4u) << "only the good rows load";
        EXPECT_EQ(LinesContaining("held no store value"), 1) << "said once";
        EXPECT_EQ(LinesContaining(c.named), 1) << "the warning names the row";
        EXPECT_NE(store.LastError().find("held no store value"), std::string::npos) << store.LastError();
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes) << "the file as it was is kept for a look";

        // The bad rows are gone from the file; the next start is quiet and sets nothing aside.
        Log::Clear();
        Store reopened;
        ASSERT_TRUE(reopened.Open(path));
        EXPECT_EQ(reopened.LastError(), "");
        // Compares the file after the repair with what the first open loaded, so a good row lost
        // while the bad ones were removed would show here.
        EXPECT_EQ(reopened.Entries(), store.Entries());
        EXPECT_FALSE(fs::exists(path + ".damaged.1"));
        EXPECT_EQ(LinesContaining("held no store value"), 0);
    }
}

// Files that are not the game's own store, made from one that holds the player's progress: a
// header sqlite cannot use as it stands, or objects besides the store's table and its key index.
// Each is kept aside as it was and a fresh store takes its place; where the file's own table is
// sound its values come along, and nothing the file brought runs on a save.
TEST_F(StoreTest, AFileThatIsNotOursIsKeptAsideAndAFreshStoreTakesItsPlace) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;  // what the message must name
        bool valuesKept;     // the file's own table could still be read
    };
    // The header cases patch one byte each. A schema format SQLite does not know makes the file
    // unusable, while a newer write version still allows reading, so that case keeps its values.
    // The key case changes one letter in the table but not in the index, which an integrity check
    // notices.
    const Case cases[] = {
        {"a newer schema format in the header", [](const std::string& p) { test::PatchByte(p, 47, '\x7f'); },
         "unsupported file format", false},
        {"a newer write version in the header", [](const std::string& p) { test::PatchByte(p, 18, '\x03'); },
         "read-only", true},
        {"a view in the table's place",
         [](const std::string& p) {
             // Copies the rows to another table first, so the view called "store" really returns
             // them. The values are still not taken over, because no table of that name is left.
             RawSql(p,
                    "CREATE TABLE progress AS SELECT * FROM store; DROP TABLE store;"
                    "CREATE VIEW store AS SELECT * FROM progress");
         },
         "a view \"store\"", false},
        {"a trigger that deletes the other rows",
         [](const std::string& p) {
             // If this trigger were still there on a save, each inserted row would delete the rest
             // and one key would remain.
             RawSql(p, "CREATE TRIGGER wipe AFTER INSERT ON store BEGIN DELETE FROM store WHERE key <> NEW.key; END");
         },
         "a trigger \"wipe\"", true},
        {"a trigger that never ends",
         [](const std::string& p) {
             // The recursive query has no end condition, so an insert that fires this trigger
             // would not return.
             RawSql(p,
                    "CREATE TRIGGER spin BEFORE INSERT ON store BEGIN SELECT count(*) FROM (WITH RECURSIVE "
                    "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END");
         },
         "a trigger \"spin\"", true},
        {"an index of another program", [](const std::string& p) { RawSql(p, "CREATE INDEX by_kind ON store (kind)"); },
         "an index \"by_kind\"", true},
        {"a table of another program", [](const std::string& p) { RawSql(p, "CREATE TABLE notes (text)"); },
         "a table \"notes\"", true},
        {"a key out of step with its index",
         [](const std::string& p) { test::PatchInTable(p, "store", "levelUnlock", "levelUnlocK"); },
         "integrity check failed", false},
        {"a column more in the table", [](const std::string& p) { RawSql(p, "ALTER TABLE store ADD COLUMN extra"); },
         "its table \"store\" has another shape", false},
    };
    // Listed in byte order, capitals before small letters, because the vector is compared as a
    // whole with what Entries returns.
    const std::vector<Store::Entry> progress = {
        {"PolicyAgreed", std::int32_t{1}}, {"level", std::int32_t{3}}, {"levelUnlock", std::int32_t{7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const char* file : {"", ".damaged", ".damaged.1"}) fs::remove(path + file, ec);
        {
            Store store;
            ASSERT_TRUE(store.Open(path));
            for (auto& e : progress) Set(store, e.key, e.value);
            ASSERT_TRUE(store.Save());
        }
        c.make(path);
        const std::string bytes = ReadBytes(path);
        Log::Clear();

        // Declared before the stores, so it is destroyed after them and spans the open, the save
        // and the second open. These are the steps that would hang if the endless trigger ran.
        test::Watchdog watchdog(std::chrono::seconds(20), c.name);
        Store store;
        ASSERT_TRUE(store.Open(path)) << store.LastError();
        EXPECT_EQ(store.Path(), path);
        EXPECT_NE(store.LastError().find("is not a valid store"), std::string::npos) << store.LastError();
        EXPECT_NE(store.LastError().find(c.reason), std::string::npos) << store.LastError();
        EXPECT_EQ(LinesContaining("is not a valid store"), 1);
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes) << "the file was not kept as it was";
        EXPECT_EQ(store.Entries(), c.valuesKept ? progress : std::vector<Store::Entry>{});

        // The fresh file takes saves like any store, and the next start finds it quiet.
        store.SetInt("rateUs", 2);
        // This save is the moment when a trigger carried over would fire. With "wipe" in place the
        // comparison below would find rows missing on disk.
        ASSERT_TRUE(store.Save()) << store.LastError();
        Store reopened;
        ASSERT_TRUE(reopened.Open(path));
        EXPECT_EQ(reopened.LastError(), "");
        EXPECT_EQ(reopened.Entries(), store.Entries());
        EXPECT_EQ(reopened.GetInt("rateUs"), 2);
        EXPECT_FALSE(fs::exists(path + ".damaged.1"));
    }
}

TEST_F(StoreTest, WithoutHomeTheStoreLivesUnderTheWorkingFolderAndSaysSo) {
    // Copies the value into a string because the pointer from getenv may go stale once the
    // environment changes. nullopt keeps "not set" apart from "set but empty".
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    const fs::path before = fs::current_path();
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // Moves into the temporary folder so that the store is created there and goes away with it.
    // The old folder had to be noted before this.
    fs::current_path(dir);
    {
        Store store;
        // The checks from here to the restore are EXPECTs on purpose to keep: an ASSERT would
        // leave the function early, with the environment and working folder still changed for
        // later tests.
        EXPECT_TRUE(store.OpenDefault());
        // Built from current_path and not from `dir`, since the two can be spelled differently
        // when the temporary folder is reached through a symbolic link.
        const std::string expected = (fs::current_path() / "brindlemoor-data" / "store.db").string();
        EXPECT_EQ(store.Path(), expected);
        EXPECT_EQ(LinesContaining("neither XDG_DATA_HOME nor HOME is set; progress is kept in \"" + expected), 1);
        store.SetInt("level", 4);
        EXPECT_TRUE(store.Save());
        Store again;
        EXPECT_TRUE(again.Open(expected));
        EXPECT_EQ(again.GetInt("level"), 4);
    }
    // Has to happen before TearDown deletes the folder the process is standing in.
    fs::current_path(before);
    if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
}

// The last save of a run says once when nothing of the run reached a file.
TEST_F(StoreTest, ARunWhoseSavesAllFailedEndsWithOneWarning) {
    struct Case {
        const char* name;
        std::function<void(Store&, const std::string&)> run;
        const char* warning;  // nullptr: no such line
    };
    // Leaves a valid file with one saved value, so the lock that follows has a file to hold.
    auto seed = [](const std::string& file) {
        Store store;
        EXPECT_TRUE(store.Open(file));
        store.SetInt("level", 1);
        EXPECT_TRUE(store.Save());
    };
    // An ASSERT inside these functions ends just that function, not the test. A lock taken in one
    // is released when it returns, before the store itself is destroyed.
    const Case cases[] = {
        {"every save failed",
         [&](Store& store, const std::string& file) {
             seed(file);
             ASSERT_TRUE(store.Open(file));
             ForeignLock lock(file);
             ASSERT_TRUE(lock.Locked());
             store.SetInt("level", 2);
             EXPECT_FALSE(store.Save());
             store.SetInt("level", 3);
             // Finish makes a save of its own: the failed Save above is the first and this is the
             // second, which gives the 2 in the expected warning.
             store.Finish();
         },
         "none of this run's 2 saves reached"},
        {"the file was locked at the start",
         [&](Store& store, const std::string& file) {
             seed(file);
             ForeignLock lock(file);
             ASSERT_TRUE(lock.Locked());
             EXPECT_FALSE(store.Open(file));
             store.SetInt("level", 2);
             // Save succeeds because the store fell back to memory when Open failed. The warning
             // is therefore the one sign that the change did not reach the file.
             EXPECT_TRUE(store.Save());
             store.Finish();
         },
         "nothing this run changed was saved, as the store lived in memory"},
        {"one save got through",
         [&](Store& store, const std::string& file) {
             ASSERT_TRUE(store.Open(file));
             store.SetInt("level", 2);
             EXPECT_TRUE(store.Save());
             ForeignLock lock(file);
             ASSERT_TRUE(lock.Locked());
             store.SetInt("level", 3);
             // This final save is blocked, but the earlier one got through, so the run did leave
             // something on disk and no warning is due.
             store.Finish();
         },
         nullptr},
        {"nothing changed",
         [&](Store& store, const std::string& file) {
             ASSERT_TRUE(store.Open(file));
             store.Finish();
         },
         nullptr},
        {"a store in memory by choice",
         [&](Store& store, const std::string&) {
             store.OpenInMemory();
             // The same change as in the locked case, but memory was asked for here, so losing it
             // is no surprise worth a warning.
             store.SetInt("level", 2);
             store.Finish();
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path, ec);
        Log::Clear();
        {
            Store store;
            c.run(store, path);
        }
        int warnings = 0;
        // Counts by level, so a second warning with other words would also fail the case. Lines of
        // other levels are not counted.
        for (auto& l : Log::Lines()) warnings += l.level == LogLevel::Warning;
        if (c.warning) {
            EXPECT_EQ(LinesContaining(c.warning), 1);
            EXPECT_EQ(warnings, 1);
        } else {
            EXPECT_EQ(warnings, 0);
        }
    }
}

TEST_F(StoreTest, TextThatIsNotUtf8IsRefusedAndTheOldValueKept) {
    Store store;
    // The store has not been opened, so this also shows that a new store takes values in memory
    // straight away.
    store.SetString("name", "zoo");
    store.SetString("name", "zo\xFF");
    store.SetInt("bad\xC0key", 1);
    EXPECT_EQ(store.GetString("name"), "zoo");
    EXPECT_EQ(store.Entries().size(), 1u);
    // One line for the refused value and one for the refused key. The refused key must not leave
    // an entry behind either.
    EXPECT_EQ(LinesContaining("not valid UTF-8"), 2);
}

TEST_F(StoreTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    WriteBytes(path, "first damaged file");
    Store store;
    EXPECT_TRUE(store.Open(path));
    // After the first Open the path holds a fresh store, so this overwrites it to make a second
    // damaged file for the same store object.
    WriteBytes(path, "second damaged file");
    EXPECT_TRUE(store.Open(path));
    EXPECT_EQ(ReadBytes(path + ".damaged"), "first damaged file");
    EXPECT_EQ(ReadBytes(path + ".damaged.1"), "second damaged file");
}

TEST_F(StoreTest, AFileThatCannotBeReachedIsLeftAloneAndTheStoreRunsInMemory) {
    fs::create_directories(path);  // a folder where the store file should be
    Store store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_EQ(store.Path(), "");
    EXPECT_NE(store.LastError().find("is a folder"), std::string::npos) << store.LastError();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    store.SetInt("level", 2);
    EXPECT_EQ(store.GetInt("level"), 2);
    // Save keeps its promise in memory and returns true, so the return value cannot tell that
    // nothing reaches a file. SavingState can.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.SavingState(), Store::Saving::MemoryOnly);
    store.OpenInMemory();
    // The same lack of a file counts as working once memory was chosen through OpenInMemory, and
    // no longer as a fallback.
    EXPECT_EQ(store.SavingState(), Store::Saving::Working);

    EXPECT_FALSE(store.Open(""));
    EXPECT_NE(store.LastError().find("no store file"), std::string::npos) << store.LastError();
}

TEST_F(StoreTest, ABusyFileIsNotTakenForADamagedOne) {
    {
        Store store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("level", 5);
        ASSERT_TRUE(store.Save());
    }
    // Taken while no store has the file open; comparing it later proves that the failed open did
    // not write to a file another process was using.
    const std::string bytes = ReadBytes(path);
    {
        ForeignLock lock(path);
        ASSERT_TRUE(lock.Locked());
        Store store;
        Log::Clear();
        EXPECT_FALSE(store.Open(path));
        EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();
        EXPECT_EQ(store.SavingState(), Store::Saving::LockedByOther);
        // A second copy of the game is the likely holder; the player is told this run saves nothing.
        EXPECT_EQ(LinesContaining("most likely another copy of the game that is still running); this run "
                                  "starts from an empty store and nothing it changes is saved"),
                  1)
            << store.LastError();
        // A locked file may be perfectly good, so setting it aside would take the progress away
        // from the program that holds it.
        EXPECT_FALSE(fs::exists(path + ".damaged"));
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    Store store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("level"), 5);
}

TEST_F(StoreTest, AFailedSaveKeepsItsChangesForTheNextSave) {
    Store store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("level", 1);
    store.SetInt("score", 10);
    ASSERT_TRUE(store.Save());

    store.SetInt("level", 2);
    // A changed value and a deletion are both pending, since a retry could keep one and forget the
    // other.
    store.DeleteKey("score");
    {
        ForeignLock lock(path);
        ASSERT_TRUE(lock.Locked());
        EXPECT_FALSE(store.Save());
        EXPECT_NE(store.LastError().find("cannot save"), std::string::npos) << store.LastError();
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(store.GetInt("level"), 2);
        EXPECT_EQ(store.SavingState(), Store::Saving::Failing);
    }
    // Nothing is set again before this save, so the new level and the missing score can only come
    // from the changes the failed save kept.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.LastError(), "");
    EXPECT_EQ(store.SavingState(), Store::Saving::Working);
    Store reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("level"), 2);
    EXPECT_FALSE(reopened.Has("score"));
}

TEST_F(StoreTest, OpenCreatesMissingFoldersAndReplacesTheValuesInMemory) {
    std::string nested = (dir / "a" / "b" / "store.db").string();
    Store store;
    // Set before the file is opened, to show that Open replaces what was in memory and does not
    // merge the two.
    store.SetInt("before", 1);
    ASSERT_TRUE(store.Open(nested));
    EXPECT_FALSE(store.Has("before"));
    EXPECT_EQ(store.Path(), nested);
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_regular_file(nested));
}

// Without a file, the last Save is what Reload goes back to: 2 is saved, then 3 and DeleteAll are
// undone together. The value set before Open is long gone by then.
TEST_F(StoreTest, WithoutAFileSaveKeepsASnapshotThatReloadReturnsTo) {
    Store store;
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Open(path));
    store.OpenInMemory();
    EXPECT_EQ(store.Path(), "");
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("level", 2);
    EXPECT_TRUE(store.Save());
    store.SetInt("level", 3);
    store.DeleteAll();
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Reload());
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_FALSE(store.HasUnsavedChanges());
    Store onDisk;
    ASSERT_TRUE(onDisk.Open(path));
    EXPECT_TRUE(onDisk.Entries().empty()) << "an in-memory store wrote to the file it had left";
}

TEST_F(StoreTest, TheProcessStoreWorksInMemoryBeforeOpen) {
    Store& store = Store::Instance();
    // Guards the rest of the test, which saves: with a file open, that save would go to a real
    // store.
    ASSERT_EQ(store.Path(), "") << "something opened the process store during the tests";
    store.SetInt("StoreTest.instance", 9);
    EXPECT_EQ(Store::Instance().GetInt("StoreTest.instance"), 9);
    // This store outlives the test, so the key is removed again for whichever test comes next.
    store.DeleteKey("StoreTest.instance");
    EXPECT_TRUE(store.Save());
}

TEST(StoreDefaultPath, FollowsTheXdgDataFolderThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A trailing slash must not be doubled. An empty or relative XDG_DATA_HOME counts as not set,
    // so the path falls back to HOME, and without either the result is empty.
    const Case cases[] = {
        {"/data", "/home/ada", "/data/brindlemoor/store.db"},
        {"/data/", "/home/ada", "/data/brindlemoor/store.db"},
        {nullptr, "/home/ada", "/home/ada/.local/share/brindlemoor/store.db"},
        {"", "/home/ada", "/home/ada/.local/share/brindlemoor/store.db"},
        {"relative/data", "/home/ada", "/home/ada/.local/share/brindlemoor/store.db"},
        {nullptr, nullptr, ""},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const char* value) {
        // setenv needs a real string, so a null value stands for removing the variable. The same
        // helper restores the old values at the end.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (auto& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(Store::DefaultPath(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

// The durability promise: a process killed at any moment, even in the middle of a save, leaves a
// file that opens and holds one whole saved generation, never a mix and never an older one.
constexpr int kGenerationKeys = 50;

std::string GenerationKey(int i) { return "slot" + std::to_string(i); }

// Long enough to spill over several pages, so every save rewrites more than one page of the file.
std::string GenerationName(std::int32_t g) { return "generation " + std::to_string(g) + std::string(20000, '.'); }

// Writes whole generations until killed; after the first save it writes one byte to `ready`, so
// the parent's kill lands while saves are going on even on a slow, busy machine.
[[noreturn]] void WriteGenerationsUntilKilled(const std::string& path, int ready) {
    // Goes on from the generation found in the file, so numbers keep rising over many runs. A
    // missing key reads as 0, which makes the first generation 1.
    Store store;
    // _exit skips the exit handlers and buffered output this forked copy inherited from the test
    // program. The codes 3 and 4 tell a failed open from a failed save.
    if (!store.Open(path)) _exit(3);
    bool told = false;
    for (std::int32_t g = store.GetInt("generation") + 1;; ++g) {
        // Every fourth generation starts from DeleteAll, so an emptied store must never be seen.
        if (g % 4 == 0) store.DeleteAll();
        // The number goes into 50 rows, so a save that was cut short would leave slots that
        // disagree with "generation".
        for (int i = 0; i < kGenerationKeys; ++i) store.SetInt(GenerationKey(i), g);
        store.SetInt("generation", g);
        store.SetString("name", GenerationName(g));
        store.SetFloat("half", g * 0.5f);
        // This key comes and goes, so a whole generation must also contain its deletions: it is
        // there in generation 1 and gone in generation 2.
        if (g % 2 == 1)
            store.SetInt("odd", g);
        else
            store.DeleteKey("odd");
        if (!store.Save()) _exit(4);
        if (!told) {
            char b = 1;
            told = write(ready, &b, 1) == 1;
        }
    }
}

// Empty when the store holds one whole generation `g` (or nothing, for generation 0).
std::string ProblemWithGeneration(const Store& store, std::int32_t g) {
    std::ostringstream problem;
    // The 3 stands for "generation", "name" and "half". Generation 3 must have 50 + 3 + 1 = 54
    // keys, generation 4 has 53, and generation 0 is an empty store.
    size_t expectedKeys = g == 0 ? 0 : kGenerationKeys + 3 + (g % 2 == 1 ? 1 : 0);
    if (store.Entries().size() != expectedKeys)
        problem << store.Entries().size() << " keys instead of " << expectedKeys << "; ";
    if (g == 0) return problem.str();
    // Problems are gathered and not returned at the first one, so a failure shows how the old and
    // new rows are mixed.
    for (int i = 0; i < kGenerationKeys; ++i)
        if (store.GetInt(GenerationKey(i), -1) != g)
            problem << GenerationKey(i) << "=" << store.GetInt(GenerationKey(i), -1) << "; ";
    if (store.GetString("name") != GenerationName(g))
        problem << "name=" << store.GetString("name").substr(0, 20) << "; ";
    if (store.GetFloat("half") != g * 0.5f) problem << "half=" << store.GetFloat("half") << "; ";
    // Checks both directions: the key must be missing in even generations, and in odd ones it must
    // be there with the current number.
    if (store.Has("odd") != (g % 2 == 1) || (g % 2 == 1 && store.GetInt("odd") != g))
        problem << "odd=" << store.GetInt("odd", -1) << "; ";
    return problem.str();
}

TEST_F(StoreTest, AKillAtAnyMomentLeavesOneWholeSavedGeneration) {
    // A fixed seed gives the same delays on each run, though where in a save the kill lands still
    // depends on the machine.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    std::int32_t last = 0;
    int advanced = 0;
    // The rounds share one file, so a writer starts from whatever the previous kill left behind.
    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Does not return, so the child cannot run on into the parent's checks below.
            WriteGenerationsUntilKilled(path, ready[1]);
        }
        // With this end still open here, the read would not end when the child dies before its
        // first save.
        close(ready[1]);
        char b = 0;
        bool saved = read(ready[0], &b, 1) == 1;  // blocks until the first save (or the child's end)
        close(ready[0]);
        ASSERT_TRUE(saved) << "round " << round << ": the writer ended before its first save";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have died from the signal. A normal exit would mean that an open or a
        // save failed in the writer.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit status " << WEXITSTATUS(status);

        // Lives for one round only, so it is closed before the next fork. An SQLite connection
        // must not be carried into a child process.
        Store store;
        ASSERT_TRUE(store.Open(path)) << "round " << round << ": " << store.LastError();
        // Recovering from a kill has to be silent: a damaged file would also open successfully,
        // but with a message here and the progress gone.
        ASSERT_EQ(store.LastError(), "") << "round " << round;
        std::int32_t g = store.GetInt("generation");
        std::string problem = ProblemWithGeneration(store, g);
        ASSERT_EQ(problem, "") << "round " << round << ", generation " << g;
        // The number may stay or rise but not fall, because falling would mean that a finished
        // save was undone.
        ASSERT_GE(g, last) << "round " << round << ": a saved generation was lost";
        if (g > last) ++advanced;
        last = g;
    }
    // One look after the loop is enough, as nothing in the rounds removes a file that was set
    // aside.
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    // At least 11 of the 60 rounds must find a higher generation than the round before, or the
    // kills hardly met a working writer.
    EXPECT_GT(advanced, 10) << "the writer hardly ever saved, so the kills proved little";
}

}  // namespace
}  // namespace bm
