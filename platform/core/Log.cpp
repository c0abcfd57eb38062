#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void LogCapture::Write(LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
    if (capacity_ > 0 && lines_.size() > capacity_) lines_.pop_front();
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

void Debug::Write(LogLevel level, std::string_view message) {
    LogState& s = state();
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
        std::fprintf(out, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    }
    for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i]->Write(level, message);
}

void Debug::AddSink(LogSink* sink) { state().sinks.push_back(sink); }
void Debug::RemoveSink(LogSink* sink) { std::erase(state().sinks, sink); }
void Debug::SetConsoleLevel(LogLevel level, bool enabled) {
    state().consoleLevel = level;
    state().consoleEnabled = enabled;
}

} // namespace platform
