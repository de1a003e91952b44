/*
 * Pins down how the log keeps, stamps, shows and escapes its lines, working on the static Log
 * directly. A line goes to memory, to the registered sinks and, with echo on, to stderr, and the
 * tests read these outputs separately. The log is shared by the whole process, so the fixture
 * empties it around each test and puts the clock and console settings back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace bm::test {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::Clear();
        // Without this, the fixed clock of one test would go on stamping the lines of the next.
        Log::SetClock({});
        Log::SetConsoleLevel(LogLevel::Warning);
        Log::SetConsoleNotices(true);
    }
};

TEST_F(LogTest, MemoryKeepsTheNewestLinesWhileSinksSeeEveryLine) {
    long seen = 0;
    int sink = Log::AddSink([&](const LogLine&) { ++seen; });
    const long total = static_cast<long>(Log::kKeptLines) + 5;
    for (long i = 0; i < total; ++i) Log::Info("line " + std::to_string(i));
    // The sink refers to the local counter, so it has to go before the test returns.
    Log::RemoveSink(sink);
    EXPECT_EQ(seen, total);
    ASSERT_EQ(Log::Lines().size(), Log::kKeptLines);
    EXPECT_EQ(Log::Dropped(), 5);
    EXPECT_EQ(Log::Lines().front().message, "line 5");
    EXPECT_EQ(Log::Lines().back().message, "line " + std::to_string(total - 1));

    // Long lines count by their bytes; the newest line stays however long it is.
    Log::Clear();
    // Each message takes over half the byte budget, so two cannot stay together and the second
    // pushes out the first.
    const std::string big(Log::kKeptBytes / 2 + 1, 'x');
    Log::Info("first " + big);
    Log::Info("second " + big);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines().front().message.rfind("second ", 0), 0u);
    // This line alone is twice the budget, yet it stays and pushes out "second". That is the
    // second drop since Clear(), which also set the earlier count of 5 back to zero.
    Log::Info(std::string(2 * Log::kKeptBytes, 'y'));
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Dropped(), 2);
}

TEST_F(LogTest, LinesAreStampedByTheInstalledClock) {
    Log::Info("before");
    Log::SetClock([] { return LogStamp{2.5, 7}; });
    Log::Info("after");
    // The stamp is taken when a line is recorded, so installing a clock leaves earlier lines at
    // zero.
    EXPECT_EQ(Log::Lines()[0].time, 0);
    EXPECT_EQ(Log::Lines()[0].frame, 0);
    EXPECT_EQ(Log::Lines()[1].time, 2.5);
    EXPECT_EQ(Log::Lines()[1].frame, 7);
}

TEST_F(LogTest, TheConsoleShowsLinesFromItsLevelUpAndNotices) {
    Log::SetEcho(true);
    ::testing::internal::CaptureStderr();
    Log::Info("a quiet line");
    Log::Notice("a scene changed");
    Log::Warning("a warning");
    Log::Error("an error");
    // Record stores the line without printing it, even at Error level, so it is absent from the
    // expected output.
    Log::Record(LogLevel::Error, "told already");
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[INFO] a scene changed\n[WARNING] a warning\n[ERROR] an error\n");

    // A player's window: warnings and errors only, the notices kept in memory.
    Log::SetConsoleNotices(false);
    ::testing::internal::CaptureStderr();
    Log::Notice("a quiet scene change");
    Log::Warning("a warning");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[WARNING] a warning\n");
    EXPECT_TRUE(Log::Contains("a quiet scene change"));
    Log::SetConsoleNotices(true);

    Log::SetConsoleLevel(LogLevel::Error);
    ::testing::internal::CaptureStderr();
    Log::Notice("a scene changed");
    Log::Warning("a warning");
    Log::Error("an error");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[ERROR] an error\n");

    Log::SetConsoleLevel(LogLevel::Info);
    ::testing::internal::CaptureStderr();
    Log::Info("a quiet line");
    // Echo off wins over the level: even an error is not printed now.
    Log::SetEcho(false);
    Log::Error("muted");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[INFO] a quiet line\n");
    // Every line reached memory, the muted ones included.
    EXPECT_TRUE(Log::Contains("told already"));
    EXPECT_TRUE(Log::Contains("muted"));
}

TEST_F(LogTest, ControlCharactersFromOutsideTextAreWrittenOutOnTheConsoleInMemoryAndInSinks) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    // The NUL case gives its length, 4, because a plain C string would end at the NUL. Its literal
    // is split before "31m" because the digits would otherwise be read as part of the \x9b escape.
    const Case cases[] = {
        {"plain text and UTF-8 stay", "Zoo caf\xc3\xa9 \xe2\x9c\x93", "Zoo caf\xc3\xa9 \xe2\x9c\x93"},
        {"a terminal title and clear", "name \x1b]0;owned\x07\x1b[2J end", "name \\x1b]0;owned\\x07\\x1b[2J end"},
        {"line breaks and tabs", "one\ntwo\r\n\tthree", "one\\ntwo\\r\\n\\tthree"},
        {"a NUL, DEL and the one-byte CSI of C1",
         std::string("a\0b\x7f", 4) + "\xc2\x9b"
                                      "31m",
         "a\\x00b\\x7f\\u009b31m"},
        {"a lone lead byte at the end stays", "cut \xc2", "cut \xc2"},
    };
    std::vector<std::string> sunk;
    int id = Log::AddSink([&](const LogLine& l) { sunk.push_back(l.message); });
    Log::SetEcho(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Log::Escaped(c.in), c.out);
        ::testing::internal::CaptureStderr();
        Log::Error(c.in);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[ERROR] " + c.out + "\n");
        EXPECT_EQ(Log::Lines().back().message, c.out);
        EXPECT_EQ(sunk.back(), c.out);
    }
    Log::SetEcho(false);
    Log::RemoveSink(id);
}

}  // namespace
}  // namespace bm::test
