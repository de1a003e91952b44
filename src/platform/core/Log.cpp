/*
 * Keeps recent log lines in memory and passes them on to the sinks and, where the settings allow,
 * to the console. Each writing call goes through Make, which escapes the text, and then Add, which
 * stamps, prints, stores, trims and calls the sinks in that order. The settings and the kept lines
 * sit together in one LogState.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace bm {
namespace {
struct LogState {
    std::deque<LogLine> lines;
    std::size_t bytes = 0;  // message bytes in `lines`
    long dropped = 0;
    std::map<int, std::function<void(const LogLine&)>> sinks;
    int nextSink = 1;
    bool echo = true;
    LogLevel consoleLevel = LogLevel::Warning;
    bool consoleNotices = true;
    std::function<LogStamp()> clock;
};
LogState& State() {
    // Created at first use, so logging works during the start-up of other static objects.
    static LogState s;
    return s;
}

bool OnConsole(const LogState& s, const LogLine& line) {
    if (!s.echo) return false;
    if (line.level >= s.consoleLevel) return true;
    // Notices carry level Info, so this lets them through at the Warning level, while a console
    // set to Error hides them.
    return line.notice && s.consoleNotices && s.consoleLevel <= LogLevel::Warning;
}

void Add(LogLine line, bool console) {
    auto& s = State();
    if (s.clock) {
        LogStamp t = s.clock();
        line.time = t.time;
        line.frame = t.frame;
    }
    if (console && OnConsole(s, line))
        std::fprintf(stderr, "[%s] %s\n", Log::LevelName(line.level), line.message.c_str());
    // Counted before the move below takes the message away.
    s.bytes += line.message.size();
    s.lines.push_back(std::move(line));
    // The newest line always stays, however long it is.
    while (s.lines.size() > 1 && (s.lines.size() > Log::kKeptLines || s.bytes > Log::kKeptBytes)) {
        // Subtracted before the pop, while the text still exists, to keep bytes equal to the sum
        // of the kept messages.
        s.bytes -= s.lines.front().message.size();
        s.lines.pop_front();
        ++s.dropped;
    }
    // Copy so that a sink may remove itself; the line is passed by copy for the same reason (a
    // sink that writes a line of its own may drop this one from the kept lines).
    const LogLine copy = s.lines.back();
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(copy);
}

LogLine Make(LogLevel level, std::string_view message, bool notice = false) {
    LogLine l;
    l.level = level;
    l.message = Log::Escaped(message);
    l.notice = notice;
    return l;
}
}  // namespace

std::string Log::Escaped(std::string_view text) {
    auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    // The C1 controls (U+0080 to U+009F, two bytes in UTF-8) include the terminal's one-character CSI.
    auto c1At = [&](size_t i) {
        return static_cast<unsigned char>(text[i]) == 0xc2 && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80;
    };
    size_t i = 0;
    while (i < text.size() && !control(static_cast<unsigned char>(text[i])) && !c1At(i)) ++i;
    if (i == text.size()) return std::string(text);  // most lines: nothing to escape
    std::string out(text.substr(0, i));
    char hex[8];
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (control(c)) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (c1At(i)) {
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }
void Log::Notice(std::string_view m) { Add(Make(LogLevel::Info, m, true), true); }
void Log::Write(LogLevel level, std::string_view message) { Add(Make(level, message), true); }
// Record skips the console but still stores the line and calls the sinks.
void Log::Record(LogLevel level, std::string_view message) { Add(Make(level, message), false); }

const std::deque<LogLine>& Log::Lines() { return State().lines; }
long Log::Dropped() { return State().dropped; }
bool Log::Contains(std::string_view text) {
    // Searches the kept, escaped lines, so text with a raw newline never matches.
    for (auto& l : State().lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}
void Log::Clear() {
    auto& s = State();
    s.lines.clear();
    s.bytes = 0;
    s.dropped = 0;
}
void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleNotices(bool show) { State().consoleNotices = show; }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetClock(std::function<LogStamp()> clock) { State().clock = std::move(clock); }
int Log::AddSink(std::function<void(const LogLine&)> sink) {
    auto& s = State();
    s.sinks[s.nextSink] = std::move(sink);
    // Ids count up and are not reused, so removing an old id twice cannot hit a newer sink.
    return s.nextSink++;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    // Reached just for a value that no case names.
    return "INFO";
}

}  // namespace bm
