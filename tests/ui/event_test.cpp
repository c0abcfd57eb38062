/*
 * Pins down the listener rules of Event: call order, removal, changes made from inside a call, and
 * copying. Scene listeners and runtime listeners share one calling order but differ in what
 * RemoveAllListeners does to them. The tests only add, invoke and count, so they need no Runtime.
 */
#include "platform/ui/Event.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::Event;

TEST(Event, RemoveAllListenersKeepsTheSceneListeners) {
    Event<int> event;
    std::vector<std::string> calls;
    // The kinds are interleaved on purpose: calls must follow the order of adding, not scene
    // listeners first.
    event.AddSceneListener([&](int v) { calls.push_back("scene " + std::to_string(v)); });
    event.AddListener([&](int v) { calls.push_back("runtime " + std::to_string(v)); });
    event.AddSceneListener([&](int v) { calls.push_back("scene2 " + std::to_string(v)); });
    event.Invoke(1);
    event.RemoveAllListeners();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene 1", "runtime 1", "scene2 1", "scene 2", "scene2 2"}));
    EXPECT_EQ(event.ListenerCount(), 2u);
    EXPECT_EQ(event.RuntimeListenerCount(), 0u);
}

TEST(Event, RemoveListenerTakesOutOnlyThatOne) {
    Event<> event;
    int a = 0, b = 0;
    const auto ida = event.AddListener([&] { ++a; });
    event.AddListener([&] { ++b; });
    event.RemoveListener(ida);
    event.RemoveListener(ida); // a second removal is harmless
    event.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Event, ListenersChangedDuringAnInvokeTakeEffectNextTime) {
    Event<> event;
    int added = 0, first = 0;
    // The id is known only after AddListener returns, so it is declared first and captured by
    // reference.
    Event<>::ListenerId firstId = 0;
    firstId = event.AddListener([&] {
        ++first;
        event.RemoveListener(firstId);
        event.AddListener([&] { ++added; });
    });
    event.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 0);
    event.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 1);
}

TEST(Event, AListenerKeepsItsStateBetweenCalls) {
    Event<> event;
    std::vector<int> seen;
    // The counter lives inside the stored callable. Invoking a fresh copy each time would record 1
    // twice.
    event.AddListener([&seen, calls = 0]() mutable { seen.push_back(++calls); });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// Removal works at once, even for a listener still due in the running Invoke, whereas an added
// listener waits for the next one.
TEST(Event, AListenerRemovedDuringAnInvokeIsNotCalledByIt) {
    Event<> event;
    int second = 0;
    Event<>::ListenerId secondId = 0;
    event.AddListener([&] { event.RemoveListener(secondId); });
    secondId = event.AddListener([&] { ++second; });
    event.Invoke();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, ACopyHasTheSameListeners) {
    Event<int> event;
    int sum = 0;
    event.AddSceneListener([&](int v) { sum += v; });
    event.AddListener([&](int v) { sum += 10 * v; });
    Event<int> copy = event;
    copy.RemoveAllListeners();
    copy.Invoke(1);
    event.Invoke(1);
    // The copy lost its runtime listener and adds 1; the original still has both and adds 1 + 10.
    EXPECT_EQ(sum, 1 + 11);
    copy = event;
    EXPECT_EQ(copy.ListenerCount(), 2u);
}
