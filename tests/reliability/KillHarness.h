// KillHarness: runs a writer in a child process and kills it with SIGKILL at a chosen moment.
//
//   KillHarness::Run(writer, delay)   forks; the child runs `writer` (which never returns) and
//                                     reports each finished write through Acknowledge(); the
//                                     parent collects the reports until `delay` has passed, then
//                                     kills the child and returns what it learnt
//   KillCount()                       how many kills a test makes: $KEYRINGS_KILLS, else 20
//   KillSeed()                        seed of the kill moments: $KEYRINGS_KILL_SEED, else 1
//
// A write counts as returned only once its number has arrived in the parent, so whatever the
// parent finds acknowledged must be in the file after the kill; the write in flight at the kill
// may or may not be.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace reliability_test {

class KillHarness {
public:
    // The child's side of the pipe.
    class Child {
    public:
        explicit Child(int fd) : fd_(fd) {}
        // Reports that write number `n` has returned. Ends the child if the parent is gone.
        void Acknowledge(int64_t n);

    private:
        int fd_;
    };

    struct Outcome {
        int64_t lastAcknowledged = -1; // -1: no write returned before the kill
        bool killedBySigkill = false;  // false: the child ended by itself (a failure) or not at all
        int exitStatus = 0;            // the child's status from waitpid
    };

    static Outcome Run(const std::function<void(Child&)>& writer, std::chrono::microseconds delay);
};

int KillCount();
uint32_t KillSeed();

} // namespace reliability_test
