// The game loop of the real scene, autoplayed headless with the game's SQLite preference file:
// game logic per frame, heap allocations per frame, SaveData at merges and scene reloads. One
// playthrough per run of the program feeds every benchmark; --smoke plays a few seconds only, which
// checks that everything runs (CI) and measures nothing worth reading.
#include "bench/BenchMain.h"
#include "bench/BenchReport.h"
#include "bench/Samples.h"
#include "bench/TemporaryDirectory.h"
#include "bench/TimedPlay.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using bench::BenchReport;
using bench::Samples;
using bench::TemporaryDirectory;
using bench::TimedPlay;
using Phase = TimedPlay::Phase;

// 8 * 60 * 60 is 28,800 steps. A normal run takes them all; in smoke mode the number is only an
// upper bound, because play stops at the first finished level.
constexpr int kPlayFrames = 8 * 60 * 60; // eight minutes of play at 60 frames per second
// Each extra reload is followed by kFramesAfterReload steps, so a normal run appends 40 * 90 =
// 3,600 frames to those of the play.
constexpr int kExtraReloads = 40;        // reloads after the play, for a steadier reload figure
constexpr int kFramesAfterReload = 90;   // the grid is laid out again before the next reload

// The record that the benchmarks share. Frames are kept in the order they were stepped, and the
// benchmarks filter them by phase, level and save instead of playing again.
struct Playthrough {
    std::vector<TimedPlay::Frame> frames;
    int levels = 0;
    int taps = 0;
    // Frames of a lower level are left out of the steady and allocation figures. Smoke mode lowers
    // this to 0, since it may never get past the first level and would otherwise have nothing to
    // measure.
    int firstWarmLevel = 1; // the first level (the tutorial grid) warms every pool and cache up
};

// Plays the game once and records every step. The scripted part comes first, then a series of
// forced level changes whose frames go into the same vector.
Playthrough Play() {
    Playthrough run;
    // Declared before the player so that it is destroyed after it: the player works on this path
    // for its whole life.
    TemporaryDirectory directory;
    TimedPlay player(directory.Path(), 1);
    if (bench::BenchMain::Smoke()) {
        // Through one level, its end and the reload.
        run.firstWarmLevel = 0;
        // The level count is tested before each step, so the step that finishes the level is still
        // recorded and the loop ends right after it.
        for (int i = 0; i < kPlayFrames && player.LevelsFinished() == 0; ++i)
            run.frames.push_back(player.Step());
    } else {
        for (int i = 0; i < kPlayFrames; ++i)
            run.frames.push_back(player.Step());
    }
    // Both totals are read before the forced reloads below, so they describe the autoplayed part
    // only, while the frames cover both parts.
    run.levels = player.LevelsFinished();
    run.taps = player.Taps();
    const int reloads = bench::BenchMain::Smoke() ? 2 : kExtraReloads;
    for (int r = 0; r < reloads; ++r) {
        player.NextLevel();
        for (int i = 0; i < kFramesAfterReload; ++i)
            run.frames.push_back(player.Step());
    }
    return run;
}

// The static local is initialised on the first call, so whichever benchmark asks first waits for
// the whole playthrough and later ones get the same object. That wait does not distort the
// results, because the benchmarks report their times by hand.
const Playthrough& Run() {
    static const Playthrough run = Play();
    return run;
}

// Returns pointers into run.frames, not copies. They hold only while the playthrough lives and its
// vector does not grow, which is true of the constant object from Run(); a temporary Playthrough
// would leave them dangling.
std::vector<const TimedPlay::Frame*> SteadyPlay(const Playthrough& run) {
    std::vector<const TimedPlay::Frame*> frames;
    for (const TimedPlay::Frame& f : run.frames)
        if (f.SteadyPlay(run.firstWarmLevel)) frames.push_back(&f);
    return frames;
}

// A frame that saves the board allocates in the preference store (the encoded arrays and the
// SQLite calls of each ring's keys); the budget bounds it for the game's rings.
constexpr double kSaveFrameAllocationBudget = 64;

// Samples hold seconds. These factors convert them for display and for limits written in micro- or
// milliseconds.
constexpr double kMicro = 1e6;
constexpr double kMilli = 1e3;

// Summarises the logic time of steady frames, with saving frames included in the main figures. The
// whole tick is sampled alongside, so the two can be compared over the same frames.
void GameLogicPerFrame(benchmark::State& state) {
    for (auto _ : state) {
        const Playthrough& run = Run();
        Samples logic, tick, logicNoSave;
        for (const TimedPlay::Frame* f : SteadyPlay(run)) {
            logic.Add(f->logicSeconds);
            tick.Add(f->tickSeconds);
            if (!f->Saved()) logicNoSave.Add(f->logicSeconds);
        }
        // Leaves before any statistic is taken from an empty set.
        if (logic.Empty()) {
            bench::BenchMain::Fail(state, "no frame of play was measured");
            return;
        }
        // The median is handed over as the time of the single iteration. With a median of 30 us
        // the benchmark shows 30 us, not the minutes' worth of frames behind it.
        state.SetIterationTime(logic.Median());
        state.counters["median_us"] = logic.Median() * kMicro;
        state.counters["p99_us"] = logic.Quantile(0.99) * kMicro;
        state.counters["max_us"] = logic.Max() * kMicro;
        // Set against p99_us, this shows how much of the slow tail comes from frames that save.
        state.counters["p99_without_save_us"] = logicNoSave.Quantile(0.99) * kMicro;
        state.counters["tick_median_us"] = tick.Median() * kMicro;
        state.counters["tick_p99_us"] = tick.Quantile(0.99) * kMicro;
        state.counters["frames"] = static_cast<double>(logic.Size());
        state.counters["levels"] = run.levels;
        state.counters["taps"] = run.taps;
        // Only the median decides the verdict: 42 us passes even if the p99 printed beside it is
        // far above 50 us.
        BenchReport::Set(state, "Game logic per frame (median; p99)",
                         BenchReport::Number(logic.Median() * kMicro) + " us; " +
                             BenchReport::Number(logic.Quantile(0.99) * kMicro) + " us",
                         "<= 50 us median", BenchReport::Verdict(logic.Median() * kMicro <= 50));
    }
}

// Sorts steady frames into saving and non-saving ones, since the two have different budgets: none
// for a plain frame, kSaveFrameAllocationBudget for one that saves.
void HeapAllocationsPerFrame(benchmark::State& state) {
    for (auto _ : state) {
        const Playthrough& run = Run();
        Samples plain, saves, tick;
        for (const TimedPlay::Frame* f : SteadyPlay(run)) {
            (f->Saved() ? saves : plain).Add(static_cast<double>(f->allocations));
            tick.Add(f->tickSeconds);
        }
        // Also protects the mean below, which divides by the number of plain frames.
        if (plain.Empty()) {
            bench::BenchMain::Fail(state, "no frame of play was measured");
            return;
        }
        // These two phases are gathered from all frames instead of the steady selection, so the
        // warm-up level has to be skipped by hand. They are reported as counters and take no part
        // in the verdict.
        Samples building, levelEnd;
        for (const TimedPlay::Frame& f : run.frames) {
            if (f.level < run.firstWarmLevel) continue;
            if (f.phase == Phase::Building) building.Add(static_cast<double>(f.allocations));
            if (f.phase == Phase::LevelEnd) levelEnd.Add(static_cast<double>(f.allocations));
        }
        // Allocation counts are not a time, but manual timing needs one, so the median tick stands
        // in. The results proper are in the counters.
        state.SetIterationTime(tick.Median());
        // Counted next to the mean because a mean hides rare allocations: 3 allocations in 6,000
        // frames average 0.0005, yet they fail the target of zero.
        const size_t allocating = plain.CountAbove(0);
        state.counters["frames_without_save"] = static_cast<double>(plain.Size());
        state.counters["allocating_frames"] = static_cast<double>(allocating);
        state.counters["allocs_per_frame_mean"] = plain.Sum() / static_cast<double>(plain.Size());
        state.counters["allocs_per_frame_max"] = plain.Max();
        state.counters["save_frames"] = static_cast<double>(saves.Size());
        state.counters["save_frame_allocs_median"] = saves.Median();
        state.counters["save_frame_allocs_max"] = saves.Max();
        state.counters["building_frames"] = static_cast<double>(building.Size());
        state.counters["level_end_frames"] = static_cast<double>(levelEnd.Size());
        // A short run may have no frame of this phase; 0 is reported then instead of dividing by
        // zero.
        state.counters["building_allocs_mean"] = building.Empty() ? 0 : building.Sum() / building.Size();
        state.counters["level_end_allocs_mean"] = levelEnd.Empty() ? 0 : levelEnd.Sum() / levelEnd.Size();
        BenchReport::Set(state, "Heap allocations per frame in steady play (without a save; a merge's save)",
                         BenchReport::Number(plain.Sum() / static_cast<double>(plain.Size()), 2) + " mean; " +
                             std::to_string(allocating) + " of " + std::to_string(plain.Size()) +
                             " frames allocate; save frame median " + BenchReport::Number(saves.Median(), 0) +
                             " max " + BenchReport::Number(saves.Max(), 0),
                         "0 without a save; a save frame <= " +
                             BenchReport::Number(kSaveFrameAllocationBudget, 0),
                         BenchReport::Verdict(allocating == 0 && saves.Max() <= kSaveFrameAllocationBudget));
    }
}

// Looks only at steady frames that saved, and takes its times from the store's own record in the
// frame, not from the logic or tick time.
void SaveDataAtMerge(benchmark::State& state) {
    for (auto _ : state) {
        const Playthrough& run = Run();
        Samples save, longestCall, storeWrites;
        for (const TimedPlay::Frame* f : SteadyPlay(run)) {
            if (!f->Saved()) continue;
            save.Add(f->store.RingSpanSeconds());
            // Each sample is the slowest store call of one saving frame, so the maximum below is
            // the slowest call of them all.
            longestCall.Add(f->store.longestCall);
            storeWrites.Add(f->store.writes);
        }
        if (save.Empty()) {
            bench::BenchMain::Fail(state, "no merge was saved");
            return;
        }
        state.SetIterationTime(save.Median());
        state.counters["saves"] = static_cast<double>(save.Size());
        state.counters["median_us"] = save.Median() * kMicro;
        state.counters["p99_us"] = save.Quantile(0.99) * kMicro;
        state.counters["longest_stall_us"] = save.Max() * kMicro;
        state.counters["longest_store_call_us"] = longestCall.Max() * kMicro;
        state.counters["stalls_over_2ms"] = static_cast<double>(save.CountAbove(2e-3));
        state.counters["store_calls_median"] = storeWrites.Median();
        // The first limit is compared in microseconds, the second in seconds. A median of 150 us
        // with one save of 2.5 ms fails on the second condition.
        const bool met = save.Median() * kMicro <= 200 && save.Max() <= 2e-3;
        BenchReport::Set(state, "SaveData at a merge; SQLite (median; p99; longest stall)",
                         BenchReport::Number(save.Median() * kMicro) + " us; " +
                             BenchReport::Number(save.Quantile(0.99) * kMicro) + " us; " +
                             BenchReport::Number(save.Max() * kMilli, 2) + " ms",
                         "<= 200 us median; no stall > 2 ms", BenchReport::Verdict(met));
    }
}

// Goes through all frames without the warm-up cut, so reload frames count whichever level they
// belong to.
void SceneReload(benchmark::State& state) {
    for (auto _ : state) {
        const Playthrough& run = Run();
        Samples reload, firstFrame;
        for (const TimedPlay::Frame& f : run.frames) {
            if (f.phase == Phase::Reload) reload.Add(f.reloadSeconds);
            // The run's very first frame is left out, as no reload came before it. Comparing
            // addresses works because f refers to the element inside the vector.
            if (f.phase == Phase::NewScene && &f != &run.frames.front()) firstFrame.Add(f.tickSeconds);
        }
        if (reload.Empty()) {
            bench::BenchMain::Fail(state, "no reload was measured");
            return;
        }
        state.SetIterationTime(reload.Median());
        state.counters["reloads"] = static_cast<double>(reload.Size());
        state.counters["median_ms"] = reload.Median() * kMilli;
        state.counters["max_ms"] = reload.Max() * kMilli;
        state.counters["first_frame_median_ms"] = firstFrame.Median() * kMilli;
        state.counters["first_frame_max_ms"] = firstFrame.Max() * kMilli;
        // The 10 ms limit applies to the median reload alone; the maximum and the first frame
        // afterwards are shown for information.
        BenchReport::Set(state, "Scene reload; LoadLevel (median; max; first frame after)",
                         BenchReport::Number(reload.Median() * kMilli, 2) + " ms; " +
                             BenchReport::Number(reload.Max() * kMilli, 2) + " ms; " +
                             BenchReport::Number(firstFrame.Median() * kMilli, 2) + " ms",
                         "<= 10 ms", BenchReport::Verdict(reload.Median() * kMilli <= 10));
    }
}

// Logic per frame on the game's largest board (12x12, bought in full) and on a board of 24x24
// slots, which the game does not allow: its scene is the 12x12 board with three copies of its
// columns laid beside it (576 slots with their keys), the same objects a 24x24 grid would hold.
// The copies are not played with: what they cost is what idle objects cost. One level is played,
// from the end of the grid's layout until the level ends.
constexpr int kLargeBoardSide = 12;         // the game's grid limits
constexpr int kLargeBoardPlayFrames = 3600; // a minute of play at most
constexpr int kLargeBoardWarmFrames = 120;  // after the copies are laid: their OnEnable tweens end

// Plays its own game instead of using Run(), because it needs a prepared board. The argument is
// the number of column copies: 0 keeps the plain board, 3 gives the large one.
void LogicOnBoard(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TemporaryDirectory directory;
        TimedPlay::Progress progress;
        progress.columns = progress.rows = kLargeBoardSide;
        progress.tutorialDone = true;
        TimedPlay player(directory.Path(), 3, progress);
        const int limit = bench::BenchMain::Smoke() ? 2000 : 4000;
        int frame = 0;
        // Stepping happens in the condition, so the body is empty. The first Play frame ends the
        // loop without being counted or measured, which means frame equals limit only if no step
        // reached play.
        for (; frame < limit && player.Step().phase != Phase::Play; ++frame) {
        }
        if (frame == limit) {
            bench::BenchMain::Fail(state, "the grid was never laid out");
            return;
        }
        // The copies are added only now that the grid is laid out. With three copies the total is
        // 144 + 432 = 576 slots.
        const int slots = kLargeBoardSide * kLargeBoardSide + player.AddColumnCopies(copies);
        const size_t objects = player.Runtime().scene().Objects().size();
        const int warm = bench::BenchMain::Smoke() ? 10 : kLargeBoardWarmFrames;
        const int play = bench::BenchMain::Smoke() ? 60 : kLargeBoardPlayFrames;
        // These steps are not measured. Should the level end here, the measuring loop below does
        // not run and the empty check reports the failure.
        for (int i = 0; i < warm && player.LevelsFinished() == 0; ++i)
            player.Step();
        Samples logic, tick;
        for (int i = 0; i < play && player.LevelsFinished() == 0; ++i) {
            const TimedPlay::Frame f = player.Step();
            // Skipped frames still use up the step limit, so there can be fewer samples than play
            // steps.
            if (f.phase != Phase::Play || f.Saved()) continue;
            logic.Add(f.logicSeconds);
            tick.Add(f.tickSeconds);
        }
        if (logic.Empty()) {
            bench::BenchMain::Fail(state, "no frame of play was measured");
            return;
        }
        state.SetIterationTime(logic.Median());
        state.counters["slots"] = slots;
        state.counters["objects"] = static_cast<double>(objects);
        state.counters["median_us"] = logic.Median() * kMicro;
        state.counters["p99_us"] = logic.Quantile(0.99) * kMicro;
        state.counters["tick_median_us"] = tick.Median() * kMicro;
        state.counters["frames"] = static_cast<double>(logic.Size());
        // Any number of copies above zero selects the 24x24 label and the 60 us limit, but only
        // three copies make that size. Registering another count means changing this choice too.
        const bool large = copies > 0;
        const std::string side = large ? "24x24" : "12x12";
        BenchReport::Set(state,
                         "Game logic per frame, " + side + " board, frames without a save (median; p99)",
                         BenchReport::Number(logic.Median() * kMicro) + " us; " +
                             BenchReport::Number(logic.Quantile(0.99) * kMicro) + " us",
                         large ? "<= 60 us median" : "<= 50 us median",
                         BenchReport::Verdict(logic.Median() * kMicro <= (large ? 60 : 50)));
    }
}

} // namespace

// Runs once per argument. Manual time makes the library take the value given to SetIterationTime,
// and a single iteration keeps it from replaying the game to gather more time.
BENCHMARK(LogicOnBoard)
    ->ArgName("copies")
    ->Arg(0)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// The four benchmarks from here on read the shared playthrough, so a second iteration would only
// compute the same figures again.
BENCHMARK(GameLogicPerFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HeapAllocationsPerFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDataAtMerge)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Shown in milliseconds, the unit of the reload limit.
BENCHMARK(SceneReload)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::BenchMain::Run(argc, argv);
}
