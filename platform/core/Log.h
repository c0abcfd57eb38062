// The log: debug, information, warning and error lines, fanned out to sinks.
//
//   Debug::Log / LogWarning / LogError / LogVerbose   write a line
//   LogSink                                            receives every line
//   LogCapture                                         keeps lines in memory (tests, state dumps)
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };
const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps the most recent lines (all of them with capacity 0).
class LogCapture : public LogSink {
public:
    explicit LogCapture(size_t capacity = 0) : capacity_(capacity) {}
    void Write(LogLevel level, std::string_view line) override;
    const std::deque<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    size_t capacity_;
    std::deque<LogLine> lines_;
};

struct Debug {
    static void Log(std::string_view message) { Write(LogLevel::Info, message); }
    static void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void LogError(std::string_view message) { Write(LogLevel::Error, message); }
    static void LogVerbose(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Write(LogLevel level, std::string_view message);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Console output of lines at or above this level (default: Info); LogVerbose lines stay off.
    static void SetConsoleLevel(LogLevel level, bool enabled = true);
};

// Removes itself on destruction: install one for the length of a test.
class ScopedLogCapture : public LogCapture {
public:
    ScopedLogCapture() { Debug::AddSink(this); }
    ~ScopedLogCapture() override { Debug::RemoveSink(this); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
};

} // namespace platform
