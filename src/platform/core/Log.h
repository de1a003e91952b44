#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One line written to the engine's log, stamped with game-independent run time and frame.
struct LogLine {
    double time = 0;     ///< seconds of unscaled time since start
    long frame = 0;      ///< frame counter when written
    LogLevel level = LogLevel::Info;
    std::string message;
};

/// The engine's log: every line is kept for the run, echoed to stderr unless silenced, and passed
/// to any sinks (the runner's --log file).
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// All lines written since start (or since Clear).
    static const std::vector<LogLine>& Lines();
    /// True when some line so far contains `text`.
    static bool Contains(std::string_view text);
    static void Clear();
    /// Echo lines to stderr (default on).
    static void SetEcho(bool echo);
    /// Adds a sink called with every new line; returns an id for RemoveSink.
    static int AddSink(std::function<void(const LogLine&)> sink);
    static void RemoveSink(int id);
    /// "INFO", "WARNING" or "ERROR".
    static const char* LevelName(LogLevel level);
};

}  // namespace bm
