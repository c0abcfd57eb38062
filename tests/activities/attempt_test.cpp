/*
 * Checks that an attempt asks its tryer and, only on a yes, runs its listeners. A combined tryer
 * list runs to its end and its last answer decides, unlike an activity's, which stops at the first
 * refusal. Arguments given to Try reach both the tryer and the listeners.
 */
#include "extension-library/Activities/Attempt.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Yes() {
    return true;
}
bool No() {
    return false;
}

struct Counter {
    int calls = 0;
    std::vector<int> args;
    void Run() { ++calls; }
    void Take(int a) { args.push_back(a); }
    // Packs both arguments into one number that shows their order: 1 and 2 give 12, swapped they
    // would give 21.
    void TakeTwo(int a, int b) { args.push_back(a * 10 + b); }
};

TEST(Attempt, FailsWithoutATryerOrWhenItRefuses) {
    platform::Runtime runtime;
    Counter c;
    Attempt<> attempt;
    attempt.AddListener({c, &Counter::Run});
    EXPECT_FALSE(attempt.Try());
    attempt.SetTryer(No);
    EXPECT_FALSE(attempt.Try());
    EXPECT_EQ(c.calls, 0);
    EXPECT_EQ(attempt.LastExecutionTime(), 0.0f);
}

TEST(Attempt, ACombinedTryerListIsDecidedByItsLastEntry) {
    platform::Runtime runtime;
    runtime.TickFrames(10);
    int asked = 0;
    int* a = &asked;
    const TryerDelegate refuse = [a] {
        ++*a;
        return false;
    };
    const TryerDelegate agree = [a] {
        ++*a;
        return true;
    };
    Counter c;
    Attempt<> attempt;
    attempt.AddListener({c, &Counter::Run});

    attempt.SetTryer(refuse + agree);
    EXPECT_TRUE(attempt.Try());
    EXPECT_EQ(asked, 2) << "every tryer of the list runs";
    EXPECT_EQ(c.calls, 1);
    EXPECT_FLOAT_EQ(attempt.LastExecutionTime(), static_cast<float>(platform::Time::time));

    // The same two in reverse order: both run again, taking the count from 2 to 4, but the final
    // no wins.
    attempt.SetTryer(agree + refuse);
    EXPECT_FALSE(attempt.Try());
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(c.calls, 1);
}

TEST(Attempt, SucceedingWithoutListenersKeepsTheTime) {
    platform::Runtime runtime;
    runtime.TickFrames(10);
    Attempt<> attempt;
    attempt.SetTryer(Yes);
    EXPECT_TRUE(attempt.Try());
    // The clock has moved ten frames, so 0 means that no time was recorded.
    EXPECT_EQ(attempt.LastExecutionTime(), 0.0f);
}

TEST(Attempt, GenericFormsPassTheirArgumentsToTryerAndListeners) {
    platform::Runtime runtime;
    Counter c;
    Attempt<int> one;
    one.SetTryer([](int v) { return v % 2 == 0; });
    one.AddListener({c, &Counter::Take});
    EXPECT_FALSE(one.Try(3));
    EXPECT_TRUE(one.Try(4));

    Attempt<int, int> two;
    two.SetTryer([](int x, int y) { return x < y; });
    two.AddListener({c, &Counter::TakeTwo});
    EXPECT_TRUE(two.Try(1, 2));
    EXPECT_FALSE(two.Try(2, 1));
    two.RemoveListener({c, &Counter::TakeTwo});
    // Still succeeds, as the tryer decides alone; a listener left behind would have added 34.
    EXPECT_TRUE(two.Try(3, 4));
    EXPECT_EQ(c.args, (std::vector<int>{4, 12}));
}

} // namespace
