/*
 * Checks the ordered list of callables that can be joined with +, changed by Add and Remove, and
 * run in two ways. Invoke calls every entry and yields the last result, while AllApprove stops at
 * the first false. Entries bound to an object are equal when both object and method match, which
 * is what Remove goes by.
 */
#include "extension-library/Activities/CallableList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Extensions::CallableList;

struct Recorder {
    std::vector<int> calls;
    void One() { calls.push_back(1); }
    void Two() { calls.push_back(2); }
};

TEST(CallableList, InvokesInOrderAndYieldsTheLastResult) {
    std::vector<int> calls;
    std::vector<int>* log = &calls;
    CallableList<int()> list = CallableList<int()>([log] {
                                   log->push_back(1);
                                   return 10;
                               }) +
                               CallableList<int()>([log] {
                                   log->push_back(2);
                                   return 20;
                               });
    EXPECT_EQ(list.Invoke(), 20);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(CallableList<int()>().Invoke(), 0) << "an empty list yields the default value";
}

TEST(CallableList, RemoveTakesOutTheLastEqualEntryOnly) {
    Recorder r;
    CallableList<void()> list;
    list.Add({r, &Recorder::One});
    list.Add({r, &Recorder::Two});
    list.Add({r, &Recorder::One});
    // From One, Two, One the last One goes, leaving 1, 2; taking out the first would leave 2, 1.
    list.Remove({r, &Recorder::One});
    list.Invoke();
    EXPECT_EQ(r.calls, (std::vector<int>{1, 2}));

    Recorder other;
    list.Remove({other, &Recorder::One}); // same method, other object: not equal
    EXPECT_EQ(list.Count(), 2u);
    list.Remove({r, &Recorder::One});
    list.Remove({r, &Recorder::Two});
    EXPECT_TRUE(list.Empty());
    list.Remove({r, &Recorder::Two}); // nothing left: nothing happens
    EXPECT_TRUE(list.Empty());
}

TEST(CallableList, AnEmptyCallableIsNoEntry) {
    CallableList<void()> list;
    list.Add(nullptr);
    EXPECT_TRUE(list.Empty());
    // Building a list from an empty delegate must follow the same rule as Add.
    EXPECT_TRUE(CallableList<void()>(Extensions::Delegate<void()>()).Empty());
}

struct SelfRemover {
    CallableList<void()>* list = nullptr;
    int calls = 0;
    void Run() {
        ++calls;
        // Matches this object's entry only, so the other remover stays in the list.
        list->Remove({*this, &SelfRemover::Run});
    }
};

TEST(CallableList, ChangesDuringAnInvocationApplyToTheNextOne) {
    CallableList<void()> list;
    SelfRemover a{&list}, b{&list};
    list.Add({a, &SelfRemover::Run});
    list.Add({b, &SelfRemover::Run});
    // The first entry removes itself while the list is running. Walking the changing list by index
    // would move the second entry into the freed place and step past it.
    list.Invoke();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1) << "removing an entry must not skip the entries after it";
    EXPECT_TRUE(list.Empty());
}

TEST(CallableList, AllApproveStopsAtTheFirstRefusal) {
    int calls[3] = {};
    int* c = calls;
    CallableList<bool(int)> tryers = CallableList<bool(int)>([c](int) {
                                         ++c[0];
                                         return true;
                                     }) +
                                     CallableList<bool(int)>([c](int v) {
                                         ++c[1];
                                         return v > 5;
                                     }) +
                                     CallableList<bool(int)>([c](int) {
                                         ++c[2];
                                         return true;
                                     });
    // 3 is not above 5, so the second tryer refuses and the third is not reached. With 7 all three
    // run, which makes the counts 2, 2 and 1.
    EXPECT_FALSE(tryers.AllApprove(3));
    EXPECT_EQ(calls[2], 0);
    EXPECT_TRUE(tryers.AllApprove(7));
    EXPECT_EQ(calls[0], 2);
    EXPECT_EQ(calls[2], 1);
    EXPECT_TRUE(CallableList<bool(int)>().AllApprove(1)) << "nobody to refuse";
}

} // namespace
