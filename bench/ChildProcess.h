// ChildProcess: runs a program to its end with extra environment variables, optionally pinned to
// some CPUs, and collects its standard output (standard error passes through).
//
//   Run(...)   starts the program and waits for it; `started` is the steady clock just before the
//              fork, so that a time the child prints on the same clock can be set against it
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class ChildProcess {
public:
    struct Result {
        bool ran = false;  // the program could be started
        int exitCode = -1; // its exit status (-1 when it was killed by a signal)
        std::string output;
        std::chrono::steady_clock::time_point started;
        double wallSeconds = 0; // from the fork to its exit
    };

    // `cpus` empty: no pinning.
    static Result Run(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::vector<int>& cpus);
};

} // namespace bench
