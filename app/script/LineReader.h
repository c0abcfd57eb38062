// LineReader: whole lines from a file descriptor as they arrive (standard input of a script
// driven by another program). Reads only what is there; it waits only when asked to.
#pragma once

#include <string>

namespace frontend {

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    enum class Result { Line, NotYet, End };
    // The next line without its newline. `wait` blocks until a line or the end arrives (or a
    // signal interrupts, which gives NotYet). A last line without a newline still counts.
    Result Next(std::string& line, bool wait);

private:
    bool TakeLine(std::string& line);
    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

} // namespace frontend
