#include "KillHarness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability_test {
namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? static_cast<int>(value) : fallback;
}

// Reads whatever the pipe holds into `pending` and moves whole numbers into `last`.
// False at the end of the pipe (the child is gone).
bool Drain(int fd, std::string& pending, int64_t& last) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return false;
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    pending.append(buffer, static_cast<size_t>(n));
    size_t at = 0;
    for (; pending.size() - at >= sizeof(int64_t); at += sizeof(int64_t))
        std::memcpy(&last, pending.data() + at, sizeof(int64_t));
    pending.erase(0, at);
    return true;
}

} // namespace

void KillHarness::Child::Acknowledge(int64_t n) {
    // Eight bytes are below PIPE_BUF: each number arrives whole.
    if (::write(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
}

KillHarness::Outcome KillHarness::Run(const std::function<void(Child&)>& writer,
                                      std::chrono::microseconds delay) {
    Outcome outcome;
    int fds[2];
    if (::pipe(fds) != 0) return outcome;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        Child child(fds[1]);
        try {
            writer(child);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(2); // a writer must not return: the parent sees an exit instead of the kill
    }
    ::close(fds[1]);

    std::string pending;
    const Clock::time_point deadline = Clock::now() + delay;
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready > 0) open = Drain(fds[0], pending, outcome.lastAcknowledged);
        if (ready == 0 && Clock::now() >= deadline) break;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Numbers written before the kill are still in the pipe.
    while (open)
        open = Drain(fds[0], pending, outcome.lastAcknowledged);
    ::close(fds[0]);
    outcome.exitStatus = status;
    outcome.killedBySigkill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return outcome;
}

int KillCount() {
    return EnvInt("KEYRINGS_KILLS", 20);
}

uint32_t KillSeed() {
    return static_cast<uint32_t>(EnvInt("KEYRINGS_KILL_SEED", 1));
}

} // namespace reliability_test
