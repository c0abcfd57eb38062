// Steady play allocates nothing: the real game scene with its SQLite preference file, played
// headless through the pointer path by the benchmarks' player (TimedPlay: taps that fit, wrong taps
// now and then, every reward collected, upgrades bought, the next level loaded), under the counting
// allocator. Once the first level is over, a frame of play that does not save the board must not
// reach the heap; a frame that saves may, in the preference store. The frames where the grid is laid
// out, a won level's panels and the scene reloads are not play and are not held to it.
#include "bench/TemporaryDirectory.h"
#include "bench/TimedPlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using bench::TimedPlay;

constexpr int kFirstWarmLevel = 1; // the first level (the tutorial grid) warms every pool up
constexpr int kLevels = 4;         // the warm-up level and three more, played to their end
constexpr int kMaxFrames = 20000;  // far more than four levels take

struct Played {
    int steadyFrames = 0; // frames of play without a save
    int saves = 0;        // frames of play that saved the board
    int allocatingFrames = 0;
    std::string firstAllocations; // a few of the allocating frames, for the failure message
};

Played Play(uint64_t seed) {
    Played played;
    bench::TemporaryDirectory directory;
    TimedPlay player(directory.Path(), seed);
    for (int i = 0; i < kMaxFrames && player.LevelsFinished() < kLevels; ++i) {
        const TimedPlay::Frame frame = player.Step();
        if (!frame.SteadyPlay(kFirstWarmLevel)) continue;
        if (frame.Saved()) {
            ++played.saves;
            continue;
        }
        ++played.steadyFrames;
        if (frame.allocations == 0) continue;
        if (++played.allocatingFrames <= 5)
            played.firstAllocations += " frame " + std::to_string(i) + " of level " +
                                       std::to_string(frame.level) + ": " +
                                       std::to_string(frame.allocations) + ";";
    }
    EXPECT_EQ(player.LevelsFinished(), kLevels)
        << "seed " << seed << ": the play did not get through its levels";
    return played;
}

class SteadyPlay : public ::testing::TestWithParam<uint64_t> {};

TEST_P(SteadyPlay, AFrameWithoutASaveAllocatesNothing) {
    const Played played = Play(GetParam());
    // Enough play to mean something: hundreds of frames a level, and merges that saved the board.
    EXPECT_GT(played.steadyFrames, 1000);
    EXPECT_GT(played.saves, 10);
    EXPECT_EQ(played.allocatingFrames, 0) << "allocating frames:" << played.firstAllocations;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SteadyPlay, ::testing::Values(1u, 7u));

} // namespace
