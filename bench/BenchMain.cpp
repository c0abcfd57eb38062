/*
 * Takes --smoke off the command line, runs the registered benchmarks, and turns any failure noted
 * by Fail into the exit code through a file-wide flag.
 */
#include "bench/BenchMain.h"

#include <cstring>
#include <vector>

namespace bench {
namespace {
bool smoke = false;
bool failed = false;
} // namespace

bool BenchMain::Smoke() {
    return smoke;
}

void BenchMain::Fail(benchmark::State& state, const std::string& why) {
    failed = true;
    state.SkipWithError(why.c_str());
}

int BenchMain::Run(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    if (smoke) benchmark::AddCustomContext("mode", "smoke (figures not meaningful)");
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers count, so anything left after the program
    // name is an error.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}

} // namespace bench
