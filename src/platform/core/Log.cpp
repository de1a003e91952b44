#include "platform/core/Log.h"

#include <cstdio>
#include <map>

#include "platform/time/Time.h"

namespace bm {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    std::map<int, std::function<void(const LogLine&)>> sinks;
    int nextSink = 1;
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    LogLine line{Time::unscaledTime, Time::frameCount, level, std::string(message)};
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.message.c_str());
    s.lines.push_back(line);
    // Copy so that a sink may remove itself.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(s.lines.back());
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }
bool Log::Contains(std::string_view text) {
    for (auto& l : State().lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}
void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
int Log::AddSink(std::function<void(const LogLine&)> sink) {
    auto& s = State();
    s.sinks[s.nextSink] = std::move(sink);
    return s.nextSink++;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

}  // namespace bm
