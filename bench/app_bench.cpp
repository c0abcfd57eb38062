// The real binary, timed: frames rendered offscreen on Mesa's software renderer (llvmpipe) at the
// game's two portrait sizes, and start-up to the first rendered frame. Each run is keyrings pinned
// to two CPUs (0 and 1) with LP_NUM_THREADS=2, the most a phone-sized share of this machine gives
// the renderer. The game plays while frames are timed: a script taps the columns in turn.
//
// Every screen a player reaches (bench/screens/*.txt: play, level-complete card, payout, upgrade,
// settings and debug panels, late boards), each brought up by its script and held while its frames
// are timed (--bench-warmup skips the frames that bring it up), beside the floor: a frame that only
// clears (--scene clear). The runs are interleaved, round by round (play, floor, each screen), and
// every ratio is taken within a round; also the first frame with each panel open, alone. Each run
// checks the state dump at the script's marks, so a script that no longer reaches its screen fails
// instead of timing something else.
//
// --smoke renders a handful of frames once at the small size, and every screen once at the small
// size (CI: checks that it runs and that each script reaches its screen).
// KEYRINGS_BENCH_BINARY times another keyrings (an older build); KEYRINGS_BENCH_ROUNDS sets the
// rounds of the screens (default 3).
#include "bench/BenchMain.h"
#include "bench/BenchReport.h"
#include "bench/ChildProcess.h"
#include "bench/Samples.h"
#include "bench/ScreenScript.h"
#include "bench/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::BenchReport;
using bench::ChildProcess;
using bench::Samples;
using bench::ScreenScript;
using bench::TemporaryDirectory;

const std::vector<int> kCpus = {0, 1};
const std::vector<std::pair<std::string, std::string>> kSoftwareRenderer = {
    {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", "llvmpipe"}, {"LP_NUM_THREADS", "2"}};

// The keyrings timed: this build's, or the one KEYRINGS_BENCH_BINARY names.
std::string Binary() {
    const char* other = std::getenv("KEYRINGS_BENCH_BINARY");
    return other && *other ? other : KEYRINGS_BINARY;
}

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
        std::vector<std::string> command = {Binary(),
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
            const ChildProcess::Result run = ChildProcess::Run(
                {Binary(), "--bench-frames", "1", "--data-dir", directory.Path()}, kSoftwareRenderer, kCpus);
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

// Screens ----------------------------------------------------------------------------------------

// The screens in the order they run within a round; "play" comes first, as every ratio's base.
const char* const kScreens[] = {"play",     "level-complete", "payout",   "upgrade",
                                "settings", "debug",          "late-7x7", "late-8x7"};
constexpr const char* kFloor = "floor";
constexpr int kScreenFrames = 300;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kMostOverPlay = 1.3;

int Rounds() {
    if (bench::BenchMain::Smoke()) return 1;
    const char* rounds = std::getenv("KEYRINGS_BENCH_ROUNDS");
    const int n = rounds ? std::atoi(rounds) : 3;
    return n >= 1 && n <= 50 ? n : 3;
}

// One timed run: the median and 90th percentile of its frames.
struct Run {
    double median = 0, p90 = 0;
};

// What a run of a screen times: `frames` frames from its "# hold" mark, the frame just before its
// "# opened" mark alone, or (a smoke run) from the first to the second, so that one run reaches
// both marks.
enum class Timing { Hold, FirstOpen, Both };

// Runs keyrings on one screen's script, or on the floor scene when `script` is null. The state dump
// at each mark the run reaches must show the screen.
bool RunScreen(const ScreenScript* script, const std::string& size, int frames, Timing timing, Run& out,
               std::string& error) {
    TemporaryDirectory directory;
    std::vector<std::string> command = {Binary(), "--size", size, "--data-dir", directory.Path()};
    const std::string checks = directory.Path() + "/check";
    const bool opened = script && script->openedFrame > 0 && timing != Timing::Hold;
    const bool held = script && timing != Timing::FirstOpen;
    if (script) {
        const std::string path = directory.Path() + "/screen.txt";
        // The first frame open alone: the script up to its mark, with a dump after each frame of the
        // command that opens the screen (the frame timed is the one FindOpening found).
        std::ofstream(path) << (timing == Timing::FirstOpen ? script->ScanForOpening(checks)
                                                            : script->WithChecks(checks));
        const int warmup = opened ? script->openedFrame - 1 : script->holdFrame;
        const int timed = timing == Timing::FirstOpen ? 1
                          : timing == Timing::Both    ? script->holdFrame - warmup + 1
                          : script->maxFrames > 0     ? std::min(frames, script->maxFrames)
                                                      : frames;
        command.insert(command.end(), {"--script", path, "--bench-warmup", std::to_string(warmup),
                                       "--bench-frames", std::to_string(timed)});
    } else {
        command.insert(command.end(), {"--scene", "clear", "--bench-frames", std::to_string(frames)});
    }
    const ChildProcess::Result run = ChildProcess::Run(command, kSoftwareRenderer, kCpus);
    int msaa = 0;
    std::string context;
    const std::string what = script ? script->name : std::string(kFloor);
    if (!run.ran || run.exitCode != 0 || !ParseFrameTimes(run.output, out.median, out.p90, msaa, context)) {
        error = what + ": keyrings --bench-frames failed (exit " + std::to_string(run.exitCode) + ")";
        return false;
    }
    if (opened) {
        const std::string dump = timing == Timing::FirstOpen
                                     ? checks + "-" + std::to_string(script->openedFrame) + ".json"
                                     : checks + "-opened.json";
        if (!script->Shows(dump, error)) {
            error = what + " (just opened): not on its screen: " + error;
            return false;
        }
    }
    if (held && !script->Shows(checks + "-hold.json", error)) {
        error = what + ": not on its screen: " + error;
        return false;
    }
    return true;
}

// Finds the first frame with the screen open: a headless run (the same frames, fixed step and seed,
// without drawing) dumps the state after each frame of the command before the script's "# opened"
// mark, and the mark moves to the first that shows the screen.
bool FindOpening(ScreenScript& script, std::string& error) {
    TemporaryDirectory directory;
    const std::string scan = directory.Path() + "/scan.txt", dumps = directory.Path() + "/frame";
    std::ofstream(scan) << script.ScanForOpening(dumps);
    const ChildProcess::Result run =
        ChildProcess::Run({Binary(), "--headless", "--data-dir", directory.Path(), "--script", scan}, {}, {});
    if (!run.ran || run.exitCode != 0) {
        error = script.name + ": the headless run to its opening failed (exit " +
                std::to_string(run.exitCode) + ")";
        return false;
    }
    std::string why;
    for (int frame = script.openingFrom + 1; frame <= script.openedFrame; ++frame) {
        const std::string dump = dumps + "-" + std::to_string(frame) + ".json";
        if (std::ifstream(dump).good() && script.Shows(dump, why)) {
            script.openedFrame = frame;
            return true;
        }
    }
    error = script.name + ": not open by its '# opened' mark (frame " + std::to_string(script.openedFrame) +
            "): " + why;
    return false;
}

// What the rounds measured for one row (a screen at a size, the floor, a first frame).
struct Row {
    Samples median, p90, overPlay, overFloor;
    std::string error;
};

struct Rounds_ {
    std::map<std::string, Row> rows;          // by RowName()
    std::map<std::string, std::string> names; // the screens' names ("level-complete card") by file
    std::map<std::string, int> opened;        // the frame each screen opens in, by file
    std::string error;                        // a script that could not be read: every row fails with it
};

std::string RowName(const std::string& screen, const std::string& size, bool firstOpen) {
    return (firstOpen ? "first:" : "") + screen + "@" + size;
}

std::string ScreensDir() {
    return KEYRINGS_SCREENS_DIR;
}

// Every round of every screen, run once for all the rows: round by round, at the large size play,
// the floor and each other screen, then play and the floor at the largest size, then the first
// frame of each screen that opens. The smoke run does one round at the small size.
const Rounds_& AllRounds() {
    static const Rounds_ all = [] {
        Rounds_ r;
        std::vector<ScreenScript> scripts;
        for (const char* name : kScreens) {
            std::string error;
            std::optional<ScreenScript> script =
                ScreenScript::Load(ScreensDir() + "/" + name + ".txt", error);
            if (!script) {
                r.error = error;
                return r;
            }
            r.names[name] = script->name;
            scripts.push_back(std::move(*script));
        }
        // A screen whose opening cannot be found has only errors in its rows.
        std::vector<std::string> broken(scripts.size());
        for (size_t i = 0; i < scripts.size(); ++i)
            if (scripts[i].openedFrame > 0 && FindOpening(scripts[i], broken[i]))
                r.opened[kScreens[i]] = scripts[i].openedFrame;
        const bool smoke = bench::BenchMain::Smoke();
        const int frames = smoke ? 1 : kScreenFrames;
        const std::vector<std::string> sizes =
            smoke ? std::vector<std::string>{"540x1170"} : std::vector<std::string>{"1080x2340", "1440x3120"};
        for (int round = 0; round < Rounds(); ++round) {
            for (size_t s = 0; s < sizes.size(); ++s) {
                const std::string& size = sizes[s];
                Run play, floor;
                std::string error;
                const bool base = RunScreen(&scripts[0], size, frames, Timing::Hold, play, error) &&
                                  RunScreen(nullptr, size, frames, Timing::Hold, floor, error);
                auto note = [&](const std::string& name, const Run& run, bool ok, const std::string& why) {
                    Row& row = r.rows[name];
                    if (!ok || !base) {
                        row.error = ok ? error : why;
                        return;
                    }
                    row.median.Add(run.median);
                    row.p90.Add(run.p90);
                    row.overPlay.Add(run.median / play.median);
                    row.overFloor.Add(run.median / floor.median);
                };
                note(RowName(kScreens[0], size, false), play, base, error);
                note(RowName(kFloor, size, false), floor, base, error);
                // The largest size times play and the floor only.
                if (s > 0) continue;
                // A smoke run reaches both marks of a screen in one run, and gives both rows its figures.
                for (size_t i = 1; i < scripts.size(); ++i) {
                    Run run;
                    std::string why = broken[i];
                    const bool ok =
                        base && why.empty() &&
                        RunScreen(&scripts[i], size, frames, smoke ? Timing::Both : Timing::Hold, run, why);
                    note(RowName(kScreens[i], size, false), run, ok, why);
                    if (smoke && scripts[i].openedFrame > 0)
                        note(RowName(kScreens[i], size, true), run, ok, why);
                }
                for (size_t i = 0; i < scripts.size() && !smoke; ++i) {
                    if (scripts[i].openedFrame < 0) continue;
                    Run run;
                    std::string why = broken[i];
                    const bool ok =
                        base && why.empty() && RunScreen(&scripts[i], size, 1, Timing::FirstOpen, run, why);
                    note(RowName(kScreens[i], size, true), run, ok, why);
                }
            }
        }
        return r;
    }();
    return all;
}

// One row of the screens' table: its figures come from AllRounds().
void ScreenRow(benchmark::State& state, const std::string& screen, const std::string& size, bool firstOpen) {
    for (auto _ : state) {
        const Rounds_& all = AllRounds();
        if (!all.error.empty()) return bench::BenchMain::Fail(state, all.error);
        const auto found = all.rows.find(RowName(screen, size, firstOpen));
        if (found == all.rows.end())
            return bench::BenchMain::Fail(state, "no runs of " + screen + " at " + size);
        const Row& row = found->second;
        if (!row.error.empty() || row.median.Empty()) return bench::BenchMain::Fail(state, row.error);
        const double median = row.median.Median(), p90 = row.p90.Median();
        const double overPlay = row.overPlay.Median(), overFloor = row.overFloor.Median();
        state.SetIterationTime(median / 1e3);
        state.counters["median_ms"] = median;
        state.counters["p90_ms"] = p90;
        state.counters["x_play"] = overPlay;
        state.counters["x_floor"] = overFloor;
        state.counters["rounds"] = static_cast<double>(row.median.Size());
        const std::string where = "; llvmpipe; 2 cores; " + size;
        const auto named = all.names.find(screen);
        const std::string title = named == all.names.end() ? screen : named->second;
        const std::string ratios =
            BenchReport::Number(overPlay, 2) + "x play; " + BenchReport::Number(overFloor, 1) + "x floor";
        if (firstOpen) {
            state.counters["max_ms"] = row.median.Max();
            if (const auto at = all.opened.find(screen); at != all.opened.end())
                state.counters["frame"] = at->second;
            BenchReport::Set(state,
                             "First frame with the " + title + " open" + where + " (median; max; ratios)",
                             BenchReport::Number(median, 1) + " ms; " +
                                 BenchReport::Number(row.median.Max(), 1) + " ms; " + ratios,
                             "<= 16.7 ms", BenchReport::Verdict(median <= kFrameBudgetMs));
        } else if (screen == kFloor) {
            BenchReport::Set(state, "Render floor (clear only)" + where + " (median; p90)",
                             BenchReport::Number(median, 2) + " ms; " + BenchReport::Number(p90, 2) + " ms",
                             "-", "-");
        } else {
            const bool met = median <= kFrameBudgetMs && p90 <= kFrameBudgetMs && overPlay <= kMostOverPlay;
            BenchReport::Set(state, "Render screen: " + title + where + " (median; p90; ratios)",
                             BenchReport::Number(median, 2) + " ms; " + BenchReport::Number(p90, 2) +
                                 " ms; " + ratios,
                             "median and p90 <= 16.7 ms; <= 1.3x play", BenchReport::Verdict(met));
        }
    }
}

// The rows of the screens' table, in the order of the rounds.
void RegisterScreenRows(bool smoke) {
    const std::vector<std::string> sizes =
        smoke ? std::vector<std::string>{"540x1170"} : std::vector<std::string>{"1080x2340", "1440x3120"};
    auto add = [](const std::string& name, const std::string& screen, const std::string& size,
                  bool firstOpen) {
        benchmark::RegisterBenchmark(name.c_str(), ScreenRow, screen, size, firstOpen)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (size_t s = 0; s < sizes.size(); ++s) {
        add("Screen/" + std::string(kFloor) + "/" + sizes[s], kFloor, sizes[s], false);
        for (const char* screen : kScreens)
            if (s == 0 || std::strcmp(screen, "play") == 0)
                add("Screen/" + std::string(screen) + "/" + sizes[s], screen, sizes[s], false);
    }
    for (const char* screen : {"level-complete", "upgrade", "settings", "debug"})
        add("FirstOpenFrame/" + std::string(screen) + "/" + sizes[0], screen, sizes[0], true);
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
    bool smoke = false;
    for (int i = 1; i < argc; ++i)
        smoke = smoke || std::strcmp(argv[i], "--smoke") == 0;
    RegisterScreenRows(smoke);
    return bench::BenchMain::Run(argc, argv);
}
