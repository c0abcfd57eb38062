// Steady play allocates nothing when every frame is drawn too: the headless play of
// steady_play_test.cpp (the real game scene, its SQLite file, the benchmarks' player), with each
// frame rendered offscreen by the front end's FrameRenderer as a window draws it (scene, labels,
// particles, interface). Once the first level is over, a frame of play that does not save the
// board must not reach the heap, in the tick or in the drawing; a frame that saves may, in the
// preference store. Skipped, and said so, only where no offscreen GL context can be made.
#include "bench/TemporaryDirectory.h"
#include "bench/TimedPlay.h"

#include "app/render/FrameRenderer.h"
#include "app/window/OffscreenContext.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#if defined(__x86_64__) && defined(__linux__)
#include <csignal>
#include <execinfo.h>
#include <ucontext.h>
#define KEYRINGS_ALLOCATION_WITNESS 1
// Symbols of a code address, where the program runs under a sanitizer.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t size)
    __attribute__((weak));
#endif

namespace {

// Where a frame's first allocation came from. The counter's trap (KEYRINGS_TRAP_ALLOC) stops an
// allocation on an illegal instruction; here a handler notes the call stack and steps over the
// instruction (ud2, two bytes, on x86-64), so the allocation goes on and the play with it.
class AllocationWitness {
public:
    // Sets the trap up for the whole program; false where this cannot be done.
    static bool Install() {
#ifdef KEYRINGS_ALLOCATION_WITNESS
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder now, not in the handler
        struct sigaction action = {};
        action.sa_sigaction = OnTrap;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGILL, &action, nullptr) != 0) return false;
        setenv("KEYRINGS_TRAP_ALLOC", "1", 1); // read at the counter's first SetTrap, which is ours
        return true;
#else
        return false;
#endif
    }
    // Forgets the stack noted, and notes the next allocation's.
    static void Watch() {
        depth_.store(0);
        noted_.store(false);
        support::AllocationCounter::SetTrap(true);
    }
    static void Stop() {
        support::AllocationCounter::SetTrap(false);
    }
    // The stack noted since Watch, one line a frame; empty when none was.
    static std::string Describe() {
        std::string out;
#ifdef KEYRINGS_ALLOCATION_WITNESS
        const int depth = depth_.load();
        char** symbols = __sanitizer_symbolize_pc ? nullptr : backtrace_symbols(stack_, depth);
        for (int i = 0; i < depth; ++i) {
            char line[512] = {};
            if (symbols)
                std::snprintf(line, sizeof line, "%s", symbols[i]);
            else
                __sanitizer_symbolize_pc(stack_[i], "%p %F %L", line, sizeof line);
            out += "\n    ";
            out += line;
        }
        std::free(symbols);
#endif
        return out;
    }

private:
#ifdef KEYRINGS_ALLOCATION_WITNESS
    static void OnTrap(int, siginfo_t*, void* context) {
        auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
        const auto* at = reinterpret_cast<const unsigned char*>(registers[REG_RIP]);
        if (at[0] != 0x0f || at[1] != 0x0b) { // not the trap: what an illegal instruction does
            std::signal(SIGILL, SIG_DFL);
            return;
        }
        if (!noted_.exchange(true)) depth_.store(backtrace(stack_, kDepth));
        registers[REG_RIP] += 2;
    }
    static constexpr int kDepth = 40;
    static inline void* stack_[kDepth] = {};
#endif
    static inline std::atomic<int> depth_{0};
    static inline std::atomic<bool> noted_{false};
};

using bench::TimedPlay;
using support::AllocationCounter;

constexpr int kFirstWarmLevel = 1; // the first level warms every pool and cache up
constexpr int kLevels = 3;         // the warm-up level and two more, played to their end
constexpr int kMaxFrames = 15000;  // far more than three levels take
constexpr int kFramesShown = 3;    // allocating frames described in a failure, with a stack each

struct Drawn {
    int steadyFrames = 0;
    int saves = 0;
    int allocatingFrames = 0;
    uint64_t mostInAFrame = 0;
    std::string firstAllocations; // a few of the allocating frames, for the failure message
    std::string stacks;           // where the first allocation of each of them came from
};

TEST(RenderedPlay, ADrawnFrameWithoutASaveAllocatesNothing) {
    std::string error;
    // Declared before the renderer: its GL objects go before the context.
    const std::unique_ptr<frontend::OffscreenContext> context =
        frontend::OffscreenContext::Create({64, 64}, error);
    if (!context) GTEST_SKIP() << "no offscreen GL context can be made here: " << error;

    bench::TemporaryDirectory directory;
    TimedPlay player(directory.Path(), 1);
    frontend::FrameRenderer renderer;
    ASSERT_TRUE(renderer.Init(0, error)) << error;

    const bool witnessed = AllocationWitness::Install();
    Drawn drawn;
    for (int i = 0; i < kMaxFrames && player.LevelsFinished() < kLevels; ++i) {
        const bool watch =
            witnessed && drawn.allocatingFrames < kFramesShown && player.LevelsFinished() >= kFirstWarmLevel;
        if (watch) AllocationWitness::Watch();
        const TimedPlay::Frame frame = player.Step();
        const uint64_t before = AllocationCounter::Count();
        const bool rendered = renderer.Render(error);
        const uint64_t rendering = AllocationCounter::Count() - before;
        if (watch) AllocationWitness::Stop();
        ASSERT_TRUE(rendered) << "frame " << i << ": " << error;
        if (!frame.SteadyPlay(kFirstWarmLevel)) continue;
        if (frame.Saved()) {
            ++drawn.saves;
            continue;
        }
        ++drawn.steadyFrames;
        const uint64_t total = frame.allocations + rendering;
        if (total == 0) continue;
        drawn.mostInAFrame = std::max(drawn.mostInAFrame, total);
        if (++drawn.allocatingFrames > kFramesShown) continue;
        drawn.firstAllocations += " frame " + std::to_string(i) + " of level " + std::to_string(frame.level) +
                                  ": " + std::to_string(frame.allocations) + " in the tick, " +
                                  std::to_string(rendering) + " drawing it;";
        if (watch)
            drawn.stacks +=
                "\nthe first allocation of frame " + std::to_string(i) + ":" + AllocationWitness::Describe();
    }
    EXPECT_EQ(player.LevelsFinished(), kLevels) << "the play did not get through its levels";
    // Enough play to mean something: hundreds of frames a level, and merges that saved the board.
    EXPECT_GT(drawn.steadyFrames, 500);
    EXPECT_GT(drawn.saves, 5);
    EXPECT_EQ(drawn.allocatingFrames, 0)
        << "of " << drawn.steadyFrames << " frames, at most " << drawn.mostInAFrame
        << " allocations in one:" << drawn.firstAllocations << drawn.stacks;
}

} // namespace
