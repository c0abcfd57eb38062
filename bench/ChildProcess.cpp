/*
 * Runs a program through fork and execve, reads its standard output from a pipe until the end,
 * then waits for its exit. Arguments and environment are built before the fork, and the pointer
 * arrays borrow from strings that must stay unchanged until execve.
 */
#include "bench/ChildProcess.h"

#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv,
                                       const std::vector<std::pair<std::string, std::string>>& environment,
                                       const std::vector<int>& cpus) {
    // Goes back with ran false and exitCode -1 when argv is empty or the pipe or the fork fails.
    Result result;
    if (argv.empty()) return result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The environment is made here: between fork and exec only async-signal-safe calls are allowed.
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : environment)
            replaced = replaced || entry.starts_with(name + "=");
        if (!replaced) variables.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (const std::string& v : variables)
        envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    result.started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : cpus)
                CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        // execve does not search PATH, so argv[0] has to be the program's path. It returns only on
        // failure.
        execve(args[0], args.data(), envp.data());
        // _exit skips the exit handlers and output buffers copied from the parent. 127 is the sign
        // of a failed start read below.
        _exit(127);
    }
    // While the parent held a write end, read would not report the end of the output.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid because a child that fills the pipe blocks until someone reads.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - result.started).count();
    result.ran = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace bench
