// The real binary, timed: frames rendered offscreen on Mesa's software renderer (llvmpipe) at the
// game's two portrait sizes, and start-up to the first rendered frame. Each run is keyrings pinned
// to two CPUs (0 and 1) with LP_NUM_THREADS=2, the most a phone-sized share of this machine gives
// the renderer. The game plays while frames are timed: a script taps the columns in turn.
// --smoke renders a handful of frames once at the small size (CI: checks that it runs).
#include "bench/BenchMain.h"
#include "bench/BenchReport.h"
#include "bench/ChildProcess.h"
#include "bench/Samples.h"
#include "bench/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::BenchReport;
using bench::ChildProcess;
using bench::Samples;
using bench::TemporaryDirectory;

const std::vector<int> kCpus = {0, 1};
const std::vector<std::pair<std::string, std::string>> kSoftwareRenderer = {
    {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", "llvmpipe"}, {"LP_NUM_THREADS", "2"}};

// Taps the four columns in turn, half a second apart, after the grid is laid out.
std::string WriteTapScript(const std::string& directory, int frames) {
    const std::string path = directory + "/taps.txt";
    std::ofstream script(path);
    script << "wait 60\n";
    for (int f = 60, column = 0; f < frames; f += 30, column = (column + 1) % 4)
        script << "tap-column " << column << "\nwait 29\n";
    return path;
}

// "frame time at WxH: median M ms, 90th percentile P ms over N frames (msaa S; CONTEXT)"
bool ParseFrameTimes(const std::string& output, double& median, double& p90, int& msaa,
                     std::string& context) {
    const size_t at = output.find("frame time at ");
    if (at == std::string::npos) return false;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    const char* m = std::strstr(line.c_str(), "median ");
    const char* p = std::strstr(line.c_str(), "percentile ");
    const char* s = std::strstr(line.c_str(), "(msaa ");
    const size_t open = line.find("; ");
    if (!m || !p || !s) return false;
    median = std::atof(m + 7);
    p90 = std::atof(p + 11);
    msaa = std::atoi(s + 6);
    if (open != std::string::npos) context = line.substr(open + 2, line.rfind(')') - open - 2);
    return true;
}

void RenderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int askedMsaa = static_cast<int>(state.range(2)); // -1: keyrings' default
    const int frames = bench::BenchMain::Smoke() ? 1 : 300;
    for (auto _ : state) {
        TemporaryDirectory directory;
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        std::vector<std::string> command = {KEYRINGS_BINARY,
                                            "--bench-frames",
                                            std::to_string(frames),
                                            "--size",
                                            size,
                                            "--data-dir",
                                            directory.Path(),
                                            "--script",
                                            WriteTapScript(directory.Path(), frames + 10)};
        if (askedMsaa >= 0) command.insert(command.end(), {"--msaa", std::to_string(askedMsaa)});
        const ChildProcess::Result run = ChildProcess::Run(command, kSoftwareRenderer, kCpus);
        double median = 0, p90 = 0;
        int msaa = 0;
        std::string context;
        if (!run.ran || run.exitCode != 0 || !ParseFrameTimes(run.output, median, p90, msaa, context))
            return bench::BenchMain::Fail(state, "keyrings --bench-frames failed (exit " +
                                                     std::to_string(run.exitCode) + ")");
        state.SetIterationTime(median / 1e3);
        state.counters["median_ms"] = median;
        state.counters["p90_ms"] = p90;
        state.counters["fps"] = 1e3 / median;
        // The goal is for the default look at the large size, on the software renderer.
        const bool software = context.find("llvmpipe") != std::string::npos;
        const bool judged = software && width >= 1080 && askedMsaa < 0;
        BenchReport::Set(state,
                         "Render frame offscreen; llvmpipe; 2 cores; " + size + "; msaa " +
                             std::to_string(msaa) + (askedMsaa < 0 ? " (default)" : "") + " (median; p90)",
                         BenchReport::Number(median, 2) + " ms; " + BenchReport::Number(p90, 2) + " ms" +
                             (software ? "" : "; not llvmpipe but " + context),
                         judged ? "<= 16.7 ms" : "-", judged ? BenchReport::Verdict(median <= 16.7) : "-");
    }
}

// The child prints the steady clock (CLOCK_MONOTONIC, shared by every process) when its first
// frame is rendered; the time from just before the fork to then is the start-up.
bool ParseFirstFrame(const std::string& output, double& monotonicSeconds) {
    const char* key = "first frame rendered at ";
    const size_t at = output.find(key);
    if (at == std::string::npos) return false;
    monotonicSeconds = std::atof(output.c_str() + at + std::strlen(key));
    return true;
}

void StartUp(benchmark::State& state) {
    const int runs = bench::BenchMain::Smoke() ? 1 : 15;
    for (auto _ : state) {
        TemporaryDirectory directory;
        Samples startUp, wall;
        // The first run makes the preference file; the runs measured open it, as every later start
        // does (a smoke run measures its only run).
        const int warmups = bench::BenchMain::Smoke() ? 0 : 1;
        for (int r = 0; r < warmups + runs; ++r) {
            const ChildProcess::Result run =
                ChildProcess::Run({KEYRINGS_BINARY, "--bench-frames", "1", "--data-dir", directory.Path()},
                                  kSoftwareRenderer, kCpus);
            double firstFrame = 0;
            if (!run.ran || run.exitCode != 0 || !ParseFirstFrame(run.output, firstFrame))
                return bench::BenchMain::Fail(state, "keyrings --bench-frames 1 failed (exit " +
                                                         std::to_string(run.exitCode) + ")");
            if (r < warmups) continue;
            const double started = std::chrono::duration<double>(run.started.time_since_epoch()).count();
            startUp.Add(firstFrame - started);
            wall.Add(run.wallSeconds);
        }
        state.SetIterationTime(startUp.Median());
        state.counters["median_ms"] = startUp.Median() * 1e3;
        state.counters["max_ms"] = startUp.Max() * 1e3;
        state.counters["runs"] = static_cast<double>(startUp.Size());
        state.counters["process_wall_median_ms"] = wall.Median() * 1e3;
        BenchReport::Set(state, "Start-up to the first rendered frame; offscreen; 540x1170 (median; max)",
                         BenchReport::Number(startUp.Median() * 1e3) + " ms; " +
                             BenchReport::Number(startUp.Max() * 1e3) + " ms",
                         "<= 150 ms", BenchReport::Verdict(startUp.Median() * 1e3 <= 150));
    }
}

} // namespace

// The default multisampling (none on a software renderer) at both sizes, and 4x at the large size:
// the software renderer pays for every sample, so the third row shows what multisampling costs.
BENCHMARK(RenderFrame)
    ->ArgNames({"width", "height", "msaa"})
    ->Args({540, 1170, -1})
    ->Args({1080, 2340, -1})
    ->Args({1080, 2340, 4})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::BenchMain::Run(argc, argv);
}
