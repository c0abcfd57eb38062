/*
 * Checks the start and stop rules of Activity<> and Activity<T>: tryers are asked first, then the
 * state changes, then the listeners run. Tryers and listeners write to one journal, so a single
 * list of calls proves both who ran and in which order. A Runtime is alive in every test, because
 * start and end times come from the game clock. The last part sends a table of throwing callables
 * through one loop, to prove that an exception passes out of the activity and leaves it usable.
 */
#include "extension-library/Activities/Activity.h"
#include "tests/support/LeakCheck.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Has to match the text the activity logs, because the tests look for it in the captured log.
constexpr const char* kNoTryer =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks "
    "if the activity can start, it won't start).";

bool Yes() {
    return true;
}
bool No() {
    return false;
}

// Records the calls of tryers and listeners, and what the listeners saw.
struct Journal {
    // Names in the order of the calls; a tryer that was skipped leaves no entry, which is how a
    // test sees that the asking stopped.
    std::vector<std::string> calls;
    // Must be set before a listener runs, since Started and Stopped dereference it.
    const Activity<>* activity = nullptr;
    // Overwritten by each listener call, so it holds the state seen by the latest one.
    bool activeSeenByListener = false;
    bool Approve(const char* name, bool answer) {
        calls.push_back(name);
        return answer;
    }
    void Started() {
        calls.push_back("started");
        activeSeenByListener = activity->IsActive();
    }
    void Stopped() {
        calls.push_back("stopped");
        activeSeenByListener = activity->IsActive();
    }
};

class ActivityTest : public ::testing::Test {
protected:
    // With the clock moved on, a recorded time of exactly 0 can only mean that no start or stop
    // was timed.
    void SetUp() override {
        journal.activity = &activity;
        runtime.TickFrames(30); // half a second of game time, so times are not 0
    }
    // A tryer that notes its name in the journal and answers `answer`.
    struct NamedTryer {
        Journal* journal;
        const char* name;
        bool answer;
        bool Ask() { return journal->Approve(name, answer); }
    };
    // The delegate is bound to the stored entry, not to a temporary, so the entry must live as
    // long as the delegate is used.
    TryerDelegate Tryer(const char* name, bool answer) {
        tryers.push_back({&journal, name, answer});
        return {tryers.back(), &NamedTryer::Ask};
    }
    // A deque, because push_back leaves references to its earlier elements valid; a growing vector
    // would move them away from the delegates already handed out.
    std::deque<NamedTryer> tryers;
    platform::Runtime runtime;
    platform::ScopedLogCapture log;
    Journal journal;
    // Declared last, so it is destroyed first, while the journal and tryers its delegates refer to
    // still exist.
    Activity<> activity;
};

TEST_F(ActivityTest, TryStartWithoutTryersWarnsAndStaysInactive) {
    EXPECT_FALSE(activity.TryStart());
    EXPECT_FALSE(activity.IsActive());
    EXPECT_TRUE(log.Contains(kNoTryer, platform::LogLevel::Warning));
}

TEST_F(ActivityTest, TryStopWithoutTryersIsRefusedSilently) {
    // ForceStart asks no tryer, so the activity is active and the refusal below comes from the
    // empty stop list.
    activity.ForceStart();
    EXPECT_FALSE(activity.TryStop());
    EXPECT_TRUE(activity.IsActive());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ActivityTest, TryersAreAskedInOrderUntilTheFirstRefusal) {
    // "b" refuses, so neither "c" nor the start listener may appear in the journal.
    activity.SetStartTryer(Tryer("a", true) + Tryer("b", false) + Tryer("c", true));
    activity.AddStartListener({journal, &Journal::Started});
    EXPECT_FALSE(activity.TryStart());
    EXPECT_FALSE(activity.IsActive());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"a", "b"}));

    journal.calls.clear();
    // Setting replaces the whole list, so "b" is gone, while the listener added above stays and is
    // called last.
    activity.SetStartTryer(Tryer("a", true) + Tryer("c", true));
    EXPECT_TRUE(activity.TryStart());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"a", "c", "started"}));
    EXPECT_TRUE(journal.activeSeenByListener) << "the state changes before the listeners run";
}

TEST_F(ActivityTest, ReplacingTheTryersWithNullptrClearsThem) {
    activity.SetStartTryer(Yes);
    // Must leave a list without entries, so that TryStart warns as if no tryer had ever been set.
    activity.SetStartTryer(nullptr);
    EXPECT_FALSE(activity.TryStart());
    EXPECT_TRUE(log.Contains(kNoTryer));
}

TEST_F(ActivityTest, StopTryersGuardTryStop) {
    activity.SetStartTryer(Yes);
    activity.SetStopTryer(No);
    activity.AddStopListener({journal, &Journal::Stopped});
    ASSERT_TRUE(activity.TryStart());
    EXPECT_FALSE(activity.TryStop());
    EXPECT_TRUE(activity.IsActive());

    activity.SetStopTryer(Yes);
    EXPECT_TRUE(activity.TryStop());
    EXPECT_FALSE(activity.IsActive());
    // Would be true if the state changed only after the stop listeners had run.
    EXPECT_FALSE(journal.activeSeenByListener);
    EXPECT_FALSE(activity.TryStop()) << "an inactive activity cannot stop";
}

TEST_F(ActivityTest, ForceStartWhileActiveNeedsTheBypass) {
    activity.AddStartListener({journal, &Journal::Started});
    activity.ForceStart();
    const float firstStart = activity.LastStartTime();
    // Moves the clock, so a second start that went through would show as a later start time.
    runtime.Tick();
    activity.ForceStart();
    EXPECT_EQ(journal.calls.size(), 1u);
    EXPECT_EQ(activity.LastStartTime(), firstStart);

    // With the bypass an active activity starts again: its listeners run a second time and the
    // start time moves on.
    activity.ForceStart(true);
    EXPECT_EQ(journal.calls.size(), 2u);
    EXPECT_GT(activity.LastStartTime(), firstStart);

    // This tryer agrees, so the refusal that follows is due to the activity being active, which
    // the argument true overrides.
    activity.SetStartTryer(Yes);
    EXPECT_FALSE(activity.TryStart());
    EXPECT_TRUE(activity.TryStart(true));
    EXPECT_EQ(journal.calls.size(), 3u);
}

TEST_F(ActivityTest, TimesChangeOnlyWhenThereAreListeners) {
    // No listener is attached yet and the clock is past 0, so times still at 0 show that nothing
    // was recorded.
    activity.ForceStart();
    activity.ForceStop();
    EXPECT_EQ(activity.LastStartTime(), 0.0f);
    EXPECT_EQ(activity.LastEndTime(), 0.0f);

    activity.AddStartListener({journal, &Journal::Started});
    activity.AddStopListener({journal, &Journal::Stopped});
    activity.ForceStart();
    // Separates the start from the end by a frame; without it both times would be equal.
    runtime.Tick();
    activity.ForceStop();
    EXPECT_FLOAT_EQ(activity.LastEndTime(), static_cast<float>(platform::Time::time));
    EXPECT_LT(activity.LastStartTime(), activity.LastEndTime());

    activity.ForceStop(); // stopping an inactive activity raises nothing
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"started", "stopped"}));
}

TEST_F(ActivityTest, RemovedListenersNoLongerRun) {
    const Activity<>::Listener started{journal, &Journal::Started};
    activity.AddStartListener(started);
    activity.RemoveStartListener(started);
    activity.ForceStart();
    EXPECT_TRUE(journal.calls.empty());
    // Without its only listener the activity is back to recording no start time.
    EXPECT_EQ(activity.LastStartTime(), 0.0f);
}

// Activity<T> ----------------------------------------------------------------------------------

struct ParameterJournal {
    // Parameters in the order asked, noted before the answer, so refused ones are included.
    std::vector<int> startAsked;
    std::vector<int> stopAsked;
    int minimum = 0;
    bool Start(int p) {
        startAsked.push_back(p);
        return p >= minimum;
    }
    // TryStop takes no argument, so the value noted here is the one the activity stored at its
    // start.
    bool Stop(int p) {
        stopAsked.push_back(p);
        return true;
    }
};

TEST(ActivityWithParameter, StoresTheParameterOnlyWhenTheStartIsAccepted) {
    platform::Runtime runtime;
    ParameterJournal j;
    // Lets the tryer refuse 3 and accept 8 and 9.
    j.minimum = 5;
    Activity<int> activity;
    activity.SetStartTryer({j, &ParameterJournal::Start});
    activity.SetStopTryer({j, &ParameterJournal::Stop});
    EXPECT_EQ(activity.Parameter(), 0);

    EXPECT_FALSE(activity.TryStart(3));
    EXPECT_EQ(activity.Parameter(), 0);
    EXPECT_TRUE(activity.TryStart(8));
    EXPECT_EQ(activity.Parameter(), 8);
    // 9 would pass the minimum, but the tryer is not even asked: startAsked ends up as 3, 8.
    EXPECT_FALSE(activity.TryStart(9)) << "no start while active";
    activity.ForceStart(10);
    EXPECT_EQ(activity.Parameter(), 8) << "no bypass for Activity<T>";

    EXPECT_TRUE(activity.TryStop());
    EXPECT_EQ(j.stopAsked, (std::vector<int>{8}));
    EXPECT_EQ(activity.Parameter(), 8) << "the parameter stays after a stop";
    EXPECT_EQ(j.startAsked, (std::vector<int>{3, 8}));
}

TEST(ActivityWithParameter, WarnsWithoutStartTryersAndForceStartStoresTheParameter) {
    platform::Runtime runtime;
    platform::ScopedLogCapture log;
    Activity<std::string> activity;
    EXPECT_FALSE(activity.TryStart("run"));
    EXPECT_TRUE(log.Contains(kNoTryer, platform::LogLevel::Warning));
    EXPECT_EQ(activity.Parameter(), "");
    // The list of tryers is still empty; a forced start needs no approval and stores the parameter
    // all the same.
    activity.ForceStart("run");
    EXPECT_TRUE(activity.IsActive());
    EXPECT_EQ(activity.Parameter(), "run");
    activity.ForceStop();
    EXPECT_FALSE(activity.IsActive());
}

// A caller's exception ---------------------------------------------------------------------------

// What a caller's tryer or listener throws.
struct CallerError {};

// A tryer (R = bool) or listener (R = void) that always throws. It holds a share of `alive`, so a
// test sees when every copy of it has been freed.
template <class R> struct Thrower {
    std::shared_ptr<int> alive;
    R operator()() const { throw CallerError{}; }
    // Compares the shared pointers, so a Thrower built anew from the same `alive` equals the
    // installed one and can be used to remove it.
    bool operator==(const Thrower&) const = default;
};

// Where the throwing callable sits: put there, reached by a call, taken out again.
struct ThrowSite {
    const char* name;
    void (*install)(Activity<>&, const std::shared_ptr<int>& alive);
    void (*reach)(Activity<>&);
    void (*remove)(Activity<>&, const std::shared_ptr<int>& alive);
    // A tryer throws before the state changes and a listener after it, so a throwing start
    // listener leaves the activity active and a throwing stop listener leaves it inactive.
    bool activeAfterThrow;
};
// Each `reach` must get to the thrower on every round, whatever state the last throw left. That is
// why the start listener's entry forces its start with the bypass.
const ThrowSite kThrowSites[] = {
    {"start tryer",
     [](Activity<>& a, const std::shared_ptr<int>& alive) {
         // Yes runs first, so the exception leaves from the middle of a list.
         a.SetStartTryer(TryerDelegate(Yes) + TryerDelegate(Thrower<bool>{alive}));
     },
     [](Activity<>& a) { a.TryStart(); },
     [](Activity<>& a, const std::shared_ptr<int>&) { a.SetStartTryer(Yes); }, false},
    {"stop tryer",
     [](Activity<>& a, const std::shared_ptr<int>& alive) {
         // One start is enough for all rounds, because a throwing stop tryer leaves the activity
         // active.
         a.ForceStart();
         a.SetStopTryer(Thrower<bool>{alive});
     },
     [](Activity<>& a) { a.TryStop(); },
     [](Activity<>& a, const std::shared_ptr<int>&) { a.SetStopTryer(Yes); }, true},
    {"start listener",
     [](Activity<>& a, const std::shared_ptr<int>& alive) { a.AddStartListener(Thrower<void>{alive}); },
     [](Activity<>& a) { a.ForceStart(true); },
     [](Activity<>& a, const std::shared_ptr<int>& alive) { a.RemoveStartListener(Thrower<void>{alive}); },
     true},
    {"stop listener",
     [](Activity<>& a, const std::shared_ptr<int>& alive) { a.AddStopListener(Thrower<void>{alive}); },
     [](Activity<>& a) {
         // Needed on each round, since the previous stop took effect before its listener threw.
         a.ForceStart();
         a.ForceStop();
     },
     [](Activity<>& a, const std::shared_ptr<int>& alive) { a.RemoveStopListener(Thrower<void>{alive}); },
     false},
};

// The exception reaches the caller every time, frees everything it passed by, and leaves an
// activity that keeps its listeners and works on once the thrower is gone.
TEST(ActivityCallerException, PassesThroughWithoutLeaksAndLeavesTheActivityUsable) {
    platform::Runtime runtime;
    constexpr int kThrows = 500;
    for (const ThrowSite& site : kThrowSites) {
        SCOPED_TRACE(site.name);
        auto alive = std::make_shared<int>();
        // Watches the shared int without keeping it alive.
        const std::weak_ptr<int> thrower = alive;
        {
            // The inner block destroys the activity before the check that no copy of the thrower
            // is left.
            Activity<> activity;
            Journal journal;
            journal.activity = &activity;
            activity.AddStartListener({journal, &Journal::Started});
            activity.AddStopListener({journal, &Journal::Stopped});
            activity.SetStartTryer(Yes);
            activity.SetStopTryer(Yes);
            // Comes after the Yes tryers, because a tryer site replaces one of them; a listener
            // site adds its thrower behind the journal's listener.
            site.install(activity, alive);
            int caught = 0;
            for (int i = 0; i < kThrows; ++i) {
                try {
                    site.reach(activity);
                } catch (const CallerError&) {
                    ++caught;
                }
            }
            EXPECT_EQ(caught, kThrows);
            EXPECT_EQ(activity.IsActive(), site.activeAfterThrow);

            site.remove(activity, alive);
            // Some sites end active; TryStart below needs an inactive activity.
            activity.ForceStop();
            // The throwing rounds may have filled the journal, as its listeners run ahead of the
            // thrower.
            journal.calls.clear();
            // Gives the next start a time that no throwing round can have left behind.
            runtime.Tick();
            EXPECT_TRUE(activity.TryStart());
            EXPECT_FLOAT_EQ(activity.LastStartTime(), static_cast<float>(platform::Time::time));
            EXPECT_TRUE(activity.TryStop());
            EXPECT_EQ(journal.calls, (std::vector<std::string>{"started", "stopped"}));
        }
        // Drops the test's own share, so any share still held belongs to a leftover copy.
        alive.reset();
        EXPECT_TRUE(thrower.expired()) << "a copy of the thrower outlived the activity";
        EXPECT_TRUE(test_support::NothingLeaked());
    }
}

} // namespace
