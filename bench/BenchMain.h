// BenchMain: Google Benchmark's main for the programs of this directory, with two additions.
//
//   --smoke   (taken out before Google Benchmark sees the command line) the program does the
//             least that runs every path once: the CTest smoke test, never a timed pass or fail
//   Fail()    skips the benchmark with the reason, and the program then exits with 1, so that a
//             smoke run catches a benchmark that can no longer run
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

class BenchMain {
public:
    static int Run(int argc, char** argv);
    static bool Smoke();
    static void Fail(benchmark::State& state, const std::string& why);
};

} // namespace bench
