// Test helper: a program run as a child process, with its own process group, bounded waits, and
// a kill of the whole group when the test is done with it, however the test ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test_support {

// The environment setting for runs of keyrings under the sanitizers: SDL's desktop-bus library
// keeps a buffer the leak checker cannot see it holding.
inline const char* const kLeakSuppressions =
    "LSAN_OPTIONS=print_suppressions=0:suppressions=" KEYRINGS_SOURCE_DIR "/tests/frontend/lsan.supp";

struct ChildResult {
    int exitCode = -1; // 128 + the signal for a process killed by one
    bool signalled = false;
    int signal = 0;
    std::string out, err;
};

class ChildRun {
public:
    // Starts `argv` in `dir` (standard output and error go to files there) with extra environment
    // settings ("NAME=value", or "-NAME" to remove one). With `pipeStdin`, Send() writes to its
    // standard input; otherwise that is /dev/null.
    ChildRun(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& dir,
             bool pipeStdin = false, const std::string& workingDir = "") {
        outPath_ = dir + "/child.out";
        errPath_ = dir + "/child.err";
        int in[2] = {-1, -1};
        if (pipeStdin && pipe(in) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            for (const std::string& e : env) {
                if (e[0] == '-')
                    unsetenv(e.c_str() + 1);
                else
                    putenv(strdup(e.c_str()));
            }
            if (pipeStdin) {
                dup2(in[0], 0);
                close(in[1]);
            } else {
                dup2(open("/dev/null", O_RDONLY), 0);
            }
            dup2(open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        setpgid(pid_, pid_);
        if (pipeStdin) {
            close(in[0]);
            stdin_ = in[1];
        }
    }
    ~ChildRun() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0 && !reaped_) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    void Send(const std::string& text) {
        ASSERT_GE(stdin_, 0);
        ASSERT_EQ(write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseStdin() {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
    }
    ChildResult Wait(int seconds) {
        ChildResult r;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(-pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                ADD_FAILURE() << "the child did not end within " << seconds << " s";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Whatever it started in its group goes with it.
        kill(-pid_, SIGKILL);
        reaped_ = true;
        r.signalled = WIFSIGNALED(status);
        r.signal = r.signalled ? WTERMSIG(status) : 0;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = ReadText(outPath_);
        r.err = ReadText(errPath_);
        return r;
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    bool reaped_ = false;
    std::string outPath_, errPath_;
};

// Runs to the end (at most `seconds`).
inline ChildResult RunChild(std::vector<std::string> argv, const std::vector<std::string>& env,
                            const std::string& dir, int seconds = 120, const std::string& workingDir = "") {
    ChildRun child(std::move(argv), env, dir, false, workingDir);
    return child.Wait(seconds);
}

// A temporary directory, removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const char* prefix = "keyrings-test") {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace test_support
