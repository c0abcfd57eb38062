// 64,000 float tweens: the platform's engine beside Debian's tweeny stepping the same tweens
// from a vector each frame. Reports creation time, the median update time of a frame over 1,000
// frames, allocations per tween, and the ratios (tweeny / ours: above 1 means ours is faster).
// --smoke steps 640 tweens for 10 frames instead.
#include "bench/BenchMain.h"
#include "bench/BenchReport.h"
#include "tests/support/AllocationCounter.h"

#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kTweens = 64000;
int TweenCount() {
    return bench::BenchMain::Smoke() ? kTweens / 100 : kTweens;
}
constexpr int kFrames = 1000;
constexpr int kTweenFrames = 1200; // every tween outlasts the measured frames

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> samples) {
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

struct Engine {
    double createSeconds = 0;
    double allocationsPerTween = 0;
    std::vector<double> frames; // seconds per frame
};

template <class F> void Create(Engine& e, F&& make) {
    const uint64_t before = support::AllocationCounter::Count();
    const auto begin = Clock::now();
    make();
    e.createSeconds = Seconds(begin, Clock::now());
    e.allocationsPerTween = static_cast<double>(support::AllocationCounter::Count() - before) / TweenCount();
}

template <class F> void Frame(Engine& e, F&& step) {
    const auto begin = Clock::now();
    step();
    e.frames.push_back(Seconds(begin, Clock::now()));
}

// One iteration measures both engines; the reported time is the platform's median frame.
// interleaved:0 runs 1,000 frames of one engine, then 1,000 of the other: each keeps its data in
// the caches from frame to frame. interleaved:1 alternates them frame by frame, so each finds its
// data pushed out of the caches by the other, as the rest of a game's frame would.
void FloatTweens64k(benchmark::State& state) {
    const bool interleaved = state.range(0) != 0;
    const int frameCount = bench::BenchMain::Smoke() ? 10 : kFrames;
    std::vector<float> ours(static_cast<size_t>(TweenCount()));
    std::vector<float> theirs(static_cast<size_t>(TweenCount()));
    for (auto _ : state) {
        platform::Runtime runtime;
        platform::Tweens::SetCapacity(TweenCount(), 0);
        const float duration = kTweenFrames * platform::Time::kFixedDelta;
        platform::Tweens::ToFloat(0, 1, duration, nullptr); // first use: the engine joins the runtime
        platform::Tweens::KillAll();
        runtime.Tick();

        Engine a;
        Engine b;
        a.frames.reserve(static_cast<size_t>(frameCount));
        b.frames.reserve(static_cast<size_t>(frameCount));
        Create(a, [&] {
            for (float& out : ours)
                platform::Tweens::ToFloat(0, 1, duration, [p = &out](float v) { *p = v; });
        });
        std::vector<tweeny::tween<float>> tweens;
        tweens.reserve(static_cast<size_t>(TweenCount()));
        Create(b, [&] {
            for (int i = 0; i < TweenCount(); ++i)
                tweens.push_back(
                    tweeny::from(0.0f).to(1.0f).during(kTweenFrames).via(tweeny::easing::quadraticOut));
        });
        auto ourFrame = [&] { Frame(a, [&] { runtime.Tick(); }); };
        auto theirFrame = [&] {
            Frame(b, [&] {
                for (size_t i = 0; i < tweens.size(); ++i)
                    theirs[i] = tweens[i].step(1);
            });
        };
        if (interleaved) {
            for (int f = 0; f < frameCount; ++f) {
                ourFrame();
                theirFrame();
            }
        } else {
            for (int f = 0; f < frameCount; ++f)
                ourFrame();
            for (int f = 0; f < frameCount; ++f)
                theirFrame();
        }
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(theirs.data());
        if (ours[0] != theirs[0] && std::abs(ours[0] - theirs[0]) > 0.01f)
            state.SkipWithError("the two engines disagree on the value");
        platform::Tweens::KillAll();

        const double ourMedian = Median(a.frames);
        const double theirMedian = Median(b.frames);
        state.SetIterationTime(ourMedian);
        state.counters["update_ms"] = ourMedian * 1e3;
        state.counters["tweeny_update_ms"] = theirMedian * 1e3;
        state.counters["update_ratio"] = theirMedian / ourMedian;
        state.counters["update_min_ms"] = *std::min_element(a.frames.begin(), a.frames.end()) * 1e3;
        state.counters["tweeny_update_min_ms"] = *std::min_element(b.frames.begin(), b.frames.end()) * 1e3;
        state.counters["create_ms"] = a.createSeconds * 1e3;
        state.counters["tweeny_create_ms"] = b.createSeconds * 1e3;
        state.counters["create_ratio"] = b.createSeconds / a.createSeconds;
        state.counters["allocs_per_tween"] = a.allocationsPerTween;
        state.counters["tweeny_allocs_per_tween"] = b.allocationsPerTween;
        // {counter} is filled in by scripts/bench from the row it prints (the median of the repetitions).
        bench::BenchReport::Set(
            state,
            std::string("Tween engine vs tweeny; 64000 float tweens") + (interleaved ? " interleaved" : "") +
                " (update per frame; ratio)",
            "{update_ms} ms vs {tweeny_update_ms} ms; {update_ratio}x; create {create_ratio}x", "-", "-");
    }
}

} // namespace

BENCHMARK(FloatTweens64k)
    ->ArgName("interleaved")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    return bench::BenchMain::Run(argc, argv);
}
