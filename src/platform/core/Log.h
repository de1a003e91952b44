#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace bm {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One line written to the engine's log, stamped with game-independent run time and frame.
struct LogLine {
    double time = 0;  ///< seconds of unscaled time since start
    long frame = 0;   ///< frame counter when written
    LogLevel level = LogLevel::Info;
    std::string message;
    bool notice = false;  ///< an info line the console shows at its default level (Log::Notice)
};

/// Time and frame a new log line is stamped with.
struct LogStamp {
    double time = 0;  ///< seconds of unscaled time since start
    long frame = 0;
};

/// The engine's log. Every line goes to the sinks (the runner's --log file sees all of them); the
/// newest lines stay in memory for Lines() and Contains(), at most kKeptLines and about kKeptBytes
/// of text, so a long run does not grow without bound; the console (stderr) shows lines from its
/// level up.
class Log {
public:
    static constexpr std::size_t kKeptLines = 10000;     ///< lines kept in memory at most
    static constexpr std::size_t kKeptBytes = 1u << 20;  ///< message bytes kept in memory at most

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    /// An info line that the console shows at its default level too: a milestone such as a scene change.
    static void Notice(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    /// Writes a line to memory and the sinks but not to the console (the caller told the user already).
    static void Record(LogLevel level, std::string_view message);

    /// The kept lines, oldest first: every line since start (or Clear) while fewer than the bounds
    /// were written, else the newest ones.
    static const std::deque<LogLine>& Lines();
    /// Lines written since start (or Clear) that are no longer kept.
    static long Dropped();
    /// True when a kept line contains `text`. A caller that must know about every line ever written
    /// (the runner's expect-log) watches the lines as they come through a sink.
    static bool Contains(std::string_view text);
    static void Clear();

    /// Lowest level the console shows (default Warning; notices show at Warning and below).
    static void SetConsoleLevel(LogLevel level);
    /// Whether the console shows notices at all at Warning (default true; the log keeps them anyway).
    static void SetConsoleNotices(bool show);
    /// Echo lines to the console at all (default on).
    static void SetEcho(bool echo);
    /// Installs where the time and frame of new lines come from (the layer that owns time does
    /// this; until then lines are stamped 0, frame 0). An empty function goes back to that.
    static void SetClock(std::function<LogStamp()> clock);

    /// Adds a sink called with every new line; returns an id for RemoveSink.
    static int AddSink(std::function<void(const LogLine&)> sink);
    static void RemoveSink(int id);
    /// `text` with its control characters written out ("\n", "\t", "\r", "\x1b", "\u009b"), so a line
    /// always stays one line and text from outside cannot steer the terminal. Every line is written so.
    static std::string Escaped(std::string_view text);
    /// "INFO", "WARNING" or "ERROR".
    static const char* LevelName(LogLevel level);
};

}  // namespace bm
