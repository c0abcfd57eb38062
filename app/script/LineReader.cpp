#include "app/script/LineReader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace frontend {

bool LineReader::TakeLine(std::string& line) {
    const size_t end = buffer_.find('\n');
    if (end == std::string::npos) return false;
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return true;
}

LineReader::Result LineReader::Next(std::string& line, bool wait) {
    while (true) {
        if (TakeLine(line)) return Result::Line;
        if (ended_) {
            if (buffer_.empty()) return Result::End;
            line = std::move(buffer_);
            buffer_.clear();
            return Result::Line;
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, wait ? -1 : 0);
        if (ready < 0) {
            if (errno == EINTR) return Result::NotYet;
            ended_ = true;
            continue;
        }
        if (ready == 0) return Result::NotYet;
        char chunk[4096];
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) return Result::NotYet;
            ended_ = true;
        } else if (n == 0) {
            ended_ = true;
        } else {
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
}

} // namespace frontend
