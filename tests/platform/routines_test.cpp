// Routine timing at the fixed delta and other time scales, and stopping with the object.
#include "platform/core/GameObject.h"
#include "platform/core/RoutineFramePool.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

namespace {

using platform::GameObject;
using platform::Routine;
using platform::Runtime;
using platform::Time;

enum class Wait { NextFrame, Frames, Seconds, SecondsRealtime };

// Runs one wait and notes the frame in which the routine went on.
class Waiter : public platform::Behaviour<Waiter> {
public:
    // Stays -1 until the wait is over, so it also stands for a routine that has not gone on.
    int resumedAt = -1;
    // Set ahead of the first wait, so it shows whether StartCoroutine itself ran the body up to
    // there.
    bool ranSynchronously = false;

    // Both parameters are taken by value and so live in the coroutine frame; a reference to a
    // caller's temporary could dangle once the routine is suspended. The amount is a number of
    // frames for Frames, seconds for the two timed waits, and unused for NextFrame.
    Routine WaitOnce(Wait kind, float amount) {
        ranSynchronously = true;
        switch (kind) {
        case Wait::NextFrame:
            co_await platform::NextFrame{};
            break;
        case Wait::Frames:
            co_await platform::WaitFrames{static_cast<int>(amount)};
            break;
        case Wait::Seconds:
            co_await platform::WaitForSeconds{amount};
            break;
        case Wait::SecondsRealtime:
            co_await platform::WaitForSecondsRealtime{amount};
            break;
        }
        resumedAt = Time::frameCount;
    }
};

struct TimingCase {
    const char* name;
    Wait kind;
    float amount;
    float timeScale;
    int expectedFrame; // -1: not within 120 frames
};

class RoutineTiming : public ::testing::TestWithParam<TimingCase> {};

// Ticks until the routine goes on, for at most 120 frames. At scale 2 each frame adds 2/60 s of
// scaled time, so 0.5 s takes 15 frames; at scale 0 scaled time stands still, the loop runs out
// and resumedAt keeps the expected -1. Real-time waits and frame counts ignore the scale.
TEST_P(RoutineTiming, RoutinesResumeInTheExpectedFrame) {
    const TimingCase& c = GetParam();
    Runtime runtime;
    Time::timeScale = c.timeScale;
    Waiter& w = GameObject::Create("waiter").AddComponent<Waiter>();
    w.StartCoroutine(w.WaitOnce(c.kind, c.amount));
    EXPECT_TRUE(w.ranSynchronously) << "a routine runs up to its first wait when started";
    EXPECT_EQ(w.resumedAt, -1);
    for (int frame = 1; frame <= 120 && w.resumedAt < 0; ++frame)
        runtime.Tick();
    EXPECT_EQ(w.resumedAt, c.expectedFrame);
}

// At the fixed delta of 1/60 s: 0.5 s are 30 frames.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineTiming,
    ::testing::Values(TimingCase{"NextFrame", Wait::NextFrame, 0, 1, 1},
                      TimingCase{"NextFrameAtScale0", Wait::NextFrame, 0, 0, 1},
                      TimingCase{"ThreeFrames", Wait::Frames, 3, 1, 3},
                      TimingCase{"ThreeFramesAtScale0", Wait::Frames, 3, 0, 3},
                      TimingCase{"ZeroFramesIsTheNextFrame", Wait::Frames, 0, 1, 1},
                      TimingCase{"HalfSecond", Wait::Seconds, 0.5f, 1, 30},
                      TimingCase{"OneSecond", Wait::Seconds, 1.0f, 1, 60},
                      TimingCase{"TenthOfASecond", Wait::Seconds, 0.1f, 1, 6},
                      TimingCase{"HalfSecondAtScale2", Wait::Seconds, 0.5f, 2, 15},
                      TimingCase{"HalfSecondAtScale0", Wait::Seconds, 0.5f, 0, -1},
                      TimingCase{"ZeroSecondsIsTheNextFrame", Wait::Seconds, 0, 1, 1},
                      TimingCase{"RealtimeHalfSecond", Wait::SecondsRealtime, 0.5f, 1, 30},
                      TimingCase{"RealtimeAtScale2", Wait::SecondsRealtime, 0.5f, 2, 30},
                      TimingCase{"RealtimeAtScale0", Wait::SecondsRealtime, 0.5f, 0, 30}),
    [](const ::testing::TestParamInfo<TimingCase>& c) { return c.param.name; });

// Scaled time is 60 frames at 1/60 s, one frame at 2/60 s and ten frames at 0, so 1 + 2/60 s.
// Unscaled time counts all 71 frames alike, so 71/60 s.
TEST(Routines, TimeAdvancesByTheFixedDeltaScaledByTimeScale) {
    Runtime runtime;
    runtime.TickFrames(60);
    EXPECT_EQ(Time::frameCount, 60);
    EXPECT_NEAR(Time::time, 1.0, 1e-6);
    Time::timeScale = 2;
    runtime.Tick();
    EXPECT_FLOAT_EQ(Time::deltaTime, 2 * Time::kFixedDelta);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, Time::kFixedDelta);
    Time::timeScale = 0;
    runtime.TickFrames(10);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_NEAR(Time::time, 1.0 + 2.0 / 60.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 71.0 / 60.0, 1e-6);
}

// Counts frames; can stop its own object from inside the routine.
class Worker : public platform::Behaviour<Worker> {
public:
    int steps = 0;
    bool resumedAfterStop = false;

    // Has no end of its own, so it stays in the runtime's count until something stops it, and
    // steps tells in how many frames it ran.
    Routine Count() {
        for (;;) {
            co_await platform::NextFrame{};
            ++steps;
        }
    }
    // The object goes inactive while this routine is itself running. A coroutine frame may be
    // destroyed only while suspended, so the routine must first reach its second wait; the flag
    // after that wait shows a wrong resume.
    Routine DeactivateSelf() {
        co_await platform::NextFrame{};
        gameObject().SetActive(false);
        co_await platform::NextFrame{};
        resumedAfterStop = true;
    }
    // As above, but the object goes as well. Past the second wait, even setting the flag would
    // write to freed memory.
    Routine DestroySelf() {
        co_await platform::NextFrame{};
        platform::Destroy(&gameObject());
        co_await platform::NextFrame{};
        resumedAfterStop = true;
    }
    // Stops the object while StartCoroutine is still running the body, before there has been any
    // wait.
    Routine DeactivateSelfAtOnce() {
        gameObject().SetActive(false);
        co_await platform::NextFrame{};
        resumedAfterStop = true;
    }
};

TEST(Routines, RoutineThatDeactivatesItsOwnObjectIsStoppedSafely) {
    Runtime runtime;
    Worker& w = GameObject::Create("worker").AddComponent<Worker>();
    // The order of the two starts matters: this routine goes first in frame 1 and deactivates the
    // object before Count gets its turn, hence steps is 0.
    w.StartCoroutine(w.DeactivateSelf());
    w.StartCoroutine(w.Count());
    runtime.TickFrames(3);
    EXPECT_FALSE(w.resumedAfterStop);
    EXPECT_EQ(w.steps, 0) << "the object's other routines stop too (it went inactive before they ran)";
    EXPECT_EQ(runtime.Routines().Count(), 0u);
    w.gameObject().SetActive(true);
    runtime.TickFrames(2);
    EXPECT_FALSE(w.resumedAfterStop) << "reactivation does not bring a stopped routine back";
}

TEST(Routines, RoutineThatDestroysItsOwnObjectIsStoppedSafely) {
    Runtime runtime;
    // A Ref, because Live must be able to tell that the object is gone; a plain reference would
    // dangle after frame 1.
    platform::Ref<Worker> w = &GameObject::Create("worker").AddComponent<Worker>();
    w->StartCoroutine(w->DestroySelf());
    runtime.TickFrames(3); // the object's memory is freed at the end of frame 1
    EXPECT_FALSE(platform::Live(w));
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST(Routines, RoutineThatDeactivatesItsObjectBeforeItsFirstWaitNeverResumes) {
    Runtime runtime;
    Worker& w = GameObject::Create("worker").AddComponent<Worker>();
    // The routine is already stopped when StartCoroutine returns, so the handle tests false.
    EXPECT_FALSE(w.StartCoroutine(w.DeactivateSelfAtOnce()));
    runtime.TickFrames(2);
    EXPECT_FALSE(w.resumedAfterStop);
}

// Both routines step in frames 1 and 2; after the stop only other goes on in frames 3 and 4,
// giving 2 and 4 steps.
TEST(Routines, StopCoroutineStopsOnlyThatRoutine) {
    Runtime runtime;
    Worker& w = GameObject::Create("worker").AddComponent<Worker>();
    Worker& other = GameObject::Create("other").AddComponent<Worker>();
    platform::RoutineHandle h = w.StartCoroutine(w.Count());
    other.StartCoroutine(other.Count());
    runtime.TickFrames(2);
    w.StopCoroutine(h);
    runtime.TickFrames(2);
    EXPECT_EQ(w.steps, 2);
    EXPECT_EQ(other.steps, 4);
    w.StopCoroutine(h); // stale handle: nothing happens
    // The one routine left is other's, so the stale handle did not stop it either.
    EXPECT_EQ(runtime.Routines().Count(), 1u);
}

TEST(Routines, RoutinesStopWithASceneReload) {
    Runtime runtime;
    platform::SceneManager::RegisterScene(0, "empty", [](platform::Scene&) {});
    Worker& w = GameObject::Create("worker").AddComponent<Worker>();
    w.StartCoroutine(w.Count());
    runtime.Tick();
    platform::SceneManager::LoadScene(0);
    runtime.TickFrames(3);
    EXPECT_EQ(runtime.Routines().Count(), 0u);
    // The scene registry is static and would otherwise carry the empty scene into later tests.
    platform::SceneManager::ClearRegistry();
}

TEST(Routines, RoutineOnAnInactiveObjectDoesNotStart) {
    Runtime runtime;
    Worker& w = GameObject::Create("worker").AddComponent<Worker>();
    w.gameObject().SetActive(false);
    // Calling Count() only makes the routine. StartCoroutine must turn it down with an empty
    // handle and not leave it in the runtime's count.
    EXPECT_FALSE(w.StartCoroutine(w.Count()));
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

// Routine frames are pooled by size class so that starting routines in play allocates nothing.
TEST(Routines, FramePoolHandsAFreedFrameToTheNextOfItsClass) {
    using platform::RoutineFramePool;
    void* first = RoutineFramePool::Allocate(100);
    // Free is given the size that was asked for, as it was for Allocate, so that the frame goes
    // back to the class it came from.
    RoutineFramePool::Free(first, 100);
    void* second = RoutineFramePool::Allocate(120); // the same 128-byte class
    EXPECT_EQ(second, first);
    void* third = RoutineFramePool::Allocate(100); // a frame in use is not handed out twice
    EXPECT_NE(third, second);
    RoutineFramePool::Free(third, 100);
    // At this point third lies free in the 128-byte class. Handing it out for 300 bytes would let
    // the new frame write past its end.
    void* other = RoutineFramePool::Allocate(300); // another class does not take it
    EXPECT_NE(other, third);
    // One byte above the largest class is the smallest size that the pool does not keep.
    void* large = RoutineFramePool::Allocate(RoutineFramePool::kLargestClass + 1); // straight from the heap
    RoutineFramePool::Free(large, RoutineFramePool::kLargestClass + 1);
    RoutineFramePool::Free(other, 300);
    RoutineFramePool::Free(second, 120);
}

} // namespace
