// Idle cost of the game in a real window: frames drawn and CPU time (every thread of the process,
// the renderer's included) over 10 seconds of play without input, on Mesa's software renderer
// (llvmpipe, two threads, pinned to CPUs 0 and 1 like the other benchmarks), 540x1170. Without a
// display it starts a virtual one (Xvfb). Two boards: the first level with the tutorial hand, and
// a later level past the tutorial; on both the keys on the rings rock gently, which is all that
// moves.
//
// Each run is a child process (fork) that plays the game as `keyrings` does in a plain window
// (frontend::App) while a thread of it watches: after the start it notes the CPU time and the
// frames asked and drawn (platform::FrameChange), again 10 seconds later, then ends the game
// with SIGTERM as a closed terminal would. Before the change, the same window drew every frame:
// 10.9 and 10.1 CPU-seconds per 10 seconds on these two boards (measured on the commit before,
// same machine and conditions), the goal is a tenth of that.
// FrameChangeCost times the signal itself: platform::FrameChange::ShouldDraw in the real game
// scene, headless, over 600 frames at rest, then 600 with a tap on a column every half second.
// --smoke plays one second after a one-second start (CI: checks that it runs).
#include "bench/BenchMain.h"
#include "bench/BenchReport.h"
#include "bench/ChildProcess.h"
#include "bench/Samples.h"
#include "bench/TemporaryDirectory.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/debug/ScriptHooks.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"

#include "app/App.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "platform/render/FrameChange.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::BenchReport;
using bench::TemporaryDirectory;
using Clock = std::chrono::steady_clock;

// CPU-seconds per 10 s of the window before it drew only changed frames, per board (see above).
constexpr double kBeforeCpuFirstLevel = 10.9;
constexpr double kBeforeCpuLaterLevel = 10.1;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Reads one line from `fd` within `timeout`; empty when nothing came.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const Clock::time_point until = Clock::now() + timeout;
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
        const int ready = poll(&p, 1, std::max(left, 1));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

// A virtual X display (Xvfb) for as long as the object lives, when there is no display.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ > 0) {
            const std::string number = ReadLine(fds[0], std::chrono::seconds(15));
            if (!number.empty()) name_ = ":" + number;
        }
        close(fds[0]);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when there is none.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Idle {
    bool ok = false;
    double asked = 0, drawn = 0, cpuSeconds = 0, wallSeconds = 0;
    std::string error;
};

// In the child: the game in a window, watched. Never returns.
[[noreturn]] void PlayWatched(int out, const std::string& display, const std::string& dataDir, double settle,
                              double seconds) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", "2", 1);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    CPU_SET(1, &set);
    sched_setaffinity(0, sizeof set, &set);

    std::thread watcher([=] {
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        const double cpu0 = CpuSeconds();
        const int64_t asked0 = platform::FrameChange::FramesAsked();
        const int64_t drawn0 = platform::FrameChange::FramesDrawn();
        const Clock::time_point wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpu = CpuSeconds() - cpu0;
        const std::string line =
            std::to_string(platform::FrameChange::FramesAsked() - asked0) + " " +
            std::to_string(platform::FrameChange::FramesDrawn() - drawn0) + " " + std::to_string(cpu) + " " +
            std::to_string(std::chrono::duration<double>(Clock::now() - wall0).count()) + "\n";
        [[maybe_unused]] const ssize_t written = write(out, line.data(), line.size());
        kill(getpid(), SIGTERM); // ends the game as a closed terminal does: OnApplicationQuit first
    });
    const std::vector<std::string> args = {"keyrings", "--data-dir", dataDir, "--size", "540x1170"};
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    frontend::LaunchOptions options;
    int code = 2;
    if (!frontend::ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), options)) {
        frontend::App app(std::move(options));
        code = app.Run();
    }
    watcher.join();
    std::fflush(nullptr);
    _exit(code);
}

Idle MeasureIdle(const std::string& display, const std::string& dataDir, double settle, double seconds) {
    Idle idle;
    int fds[2];
    if (pipe(fds) != 0) return idle;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        PlayWatched(fds[1], display, dataDir, settle, seconds);
    }
    close(fds[1]);
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(settle + seconds + 30));
    const std::string line = pid > 0 ? ReadLine(fds[0], limit) : "";
    close(fds[0]);
    if (pid > 0) {
        // The game ends within moments of SIGTERM; one that hangs is killed.
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            idle.error = "the game did not end after SIGTERM";
            return idle;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            idle.error =
                "the game exited with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &idle.asked, &idle.drawn, &idle.cpuSeconds,
                    &idle.wallSeconds) != 4) {
        if (idle.error.empty()) idle.error = "the game reported nothing";
        return idle;
    }
    idle.ok = idle.error.empty();
    return idle;
}

void IdleWindow(benchmark::State& state) {
    const bool pastTutorial = state.range(0) == 1;
    const bool smoke = bench::BenchMain::Smoke();
    const double settle = smoke ? 1.5 : 4;
    const double seconds = smoke ? 1 : 10;
    for (auto _ : state) {
        VirtualDisplay display;
        if (display.Name().empty()) {
            state.SkipWithError("no display, and no virtual one (Debian package xvfb) could be started");
            return;
        }
        TemporaryDirectory directory;
        if (pastTutorial) {
            // The saved progress of a player past the tutorial, on the second level.
            const std::string script = directory.Path() + "/progress.txt";
            std::ofstream(script) << "pref-int Tutorial 3\npref-int Level 1\nquit\n";
            const bench::ChildProcess::Result preset = bench::ChildProcess::Run(
                {KEYRINGS_BINARY, "--headless", "--data-dir", directory.Path(), "--script", script}, {}, {});
            if (!preset.ran || preset.exitCode != 0)
                return bench::BenchMain::Fail(state, "keyrings could not save the progress to start from");
        }
        const Idle idle = MeasureIdle(display.Name(), directory.Path(), settle, seconds);
        if (!idle.ok) return bench::BenchMain::Fail(state, "idle window: " + idle.error);
        state.SetIterationTime(idle.wallSeconds);
        const double per10 = 10 / idle.wallSeconds;
        const double drawn = idle.drawn * per10, cpu = idle.cpuSeconds * per10;
        const double before = pastTutorial ? kBeforeCpuLaterLevel : kBeforeCpuFirstLevel;
        state.counters["ticked_per_10s"] = idle.asked * per10;
        state.counters["drawn_per_10s"] = drawn;
        state.counters["cpu_s_per_10s"] = cpu;
        state.counters["cpu_before_s_per_10s"] = before;
        BenchReport::Set(state,
                         std::string("Idle window; llvmpipe; 2 cores; 540x1170; ") +
                             (pastTutorial ? "later level" : "first level; tutorial hand") +
                             " (frames drawn; CPU per 10 s)",
                         BenchReport::Number(drawn, 0) + " of " + BenchReport::Number(idle.asked * per10, 0) +
                             " frames; " + BenchReport::Number(cpu, 2) + " CPU-s (was " +
                             BenchReport::Number(before, 1) + ")",
                         "<= " + BenchReport::Number(before / 10, 2) + " CPU-s",
                         BenchReport::Verdict(cpu <= before / 10));
    }
}

void FrameChangeCost(benchmark::State& state) {
    const int frames = bench::BenchMain::Smoke() ? 60 : 600;
    for (auto _ : state) {
        platform::Screen::width = 540;
        platform::Screen::height = 1170;
        bench::Samples atRest, tapping;
        int drawnAtRest = 0, drawnTapping = 0;
        {
            frontend::GameSession::Options setup;
            setup.seed = 7;
            setup.keepRecords = false;
            frontend::GameSession session(std::move(setup));
            platform::Runtime& runtime = session.Runtime();
            platform::ScreenDraw::EnsureInstalled();
            platform::SceneManager::LoadNow(0);
            runtime.TickFrames(180); // the grid fills
            const platform::ScriptHooks::ColumnLocator locate = platform::ScriptHooks::GetColumnLocator();
            for (int f = 0; f < 2 * frames; ++f) {
                // The first half without input, the second with a tap every 30 frames.
                const bool taps = f >= frames;
                glm::vec2 point{0};
                if (taps && f % 30 == 0 && locate && locate((f / 30) % 4, point))
                    platform::Input::FeedPointerDown(point);
                if (taps && f % 30 == 1 && locate && locate((f / 30) % 4, point))
                    platform::Input::FeedPointerUp(point);
                runtime.Tick();
                const Clock::time_point started = Clock::now();
                const bool drawn = platform::FrameChange::ShouldDraw();
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
                (taps ? tapping : atRest).Add(us);
                (taps ? drawnTapping : drawnAtRest) += drawn ? 1 : 0;
            }
            runtime.SendQuit();
        }
        state.SetIterationTime(tapping.Median() / 1e6);
        state.counters["at_rest_median_us"] = atRest.Median();
        state.counters["tapping_median_us"] = tapping.Median();
        state.counters["tapping_p99_us"] = tapping.Quantile(0.99);
        state.counters["drawn_at_rest"] = drawnAtRest;
        state.counters["drawn_tapping"] = drawnTapping;
        state.counters["frames"] = frames;
        BenchReport::Set(
            state, "FrameChange::ShouldDraw in the game; at rest / a tap every 0.5 s (median; p99 with taps)",
            BenchReport::Number(atRest.Median(), 1) + " / " + BenchReport::Number(tapping.Median(), 1) +
                " us; " + BenchReport::Number(tapping.Quantile(0.99), 1) + " us (" +
                std::to_string(drawnAtRest) + " / " + std::to_string(drawnTapping) + " of " +
                std::to_string(frames) + " frames drawn)",
            "-", "-");
    }
}

} // namespace

BENCHMARK(IdleWindow)
    ->ArgNames({"past_tutorial"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// After the windows: those fork, and this one leaves the game's scene types registered.
BENCHMARK(FrameChangeCost)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::BenchMain::Run(argc, argv);
}
