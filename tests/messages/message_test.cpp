// Messages: order of calls, removal of the last equal listener, edits during a send, the call time.
#include "extension-library/Messages/Message.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared log of listener runs. It sits at namespace scope so that plain functions and lambdas
// without captures can write to it.
std::vector<std::string> calls;
void A() {
    calls.push_back("A");
}
void B() {
    calls.push_back("B");
}
// Leaves no entry of its own, so the log shows only the listeners that ran around it.
void Throws() {
    throw std::runtime_error("listener failed");
}

struct Counter {
    int count = 0;
    void Bump() { ++count; }
    void Add(const int& n) { count += n; }
};

class MessageTest : public ::testing::Test {
protected:
    // The log outlives each test in the process, so entries left by an earlier test would break
    // the exact comparisons below.
    void SetUp() override { calls.clear(); }
};

} // namespace

TEST_F(MessageTest, CallsListenersInOrderWithTheSameArguments) {
    Message<int, std::string, float> message;
    std::vector<std::string> seen;
    std::vector<std::string>* out = &seen;
    message.AddListener([out](const int& a, const std::string& b, const float& c) {
        out->push_back("first " + std::to_string(a) + b + std::to_string(c));
    });
    // Taking the arguments by value works as well as by const reference; the listener only has to
    // be callable with the sent types.
    message.AddListener([out](int a, std::string b, float c) {
        out->push_back("second " + std::to_string(a) + b + std::to_string(c));
    });
    message.Send(7, "x", 0.5f);
    // std::to_string prints a float with six decimals, so 0.5f becomes 0.500000.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 7x0.500000", "second 7x0.500000"}));
}

TEST_F(MessageTest, RemoveTakesOutTheLastEqualEntry) {
    Message<> message;
    message.AddListener(&A);
    message.AddListener(&B);
    message.AddListener(&A);
    // The list is A, B, A. Taking out the last A leaves A, B; taking out the first would leave B,
    // A, so the order of the log tells the two apart.
    message.RemoveListener(&A);
    message.Send();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MessageTest, RemovingAListenerThatIsNotThereChangesNothing) {
    Message<> message;
    message.AddListener(&A);
    message.RemoveListener(&B);
    message.RemoveListener(nullptr);
    message.Send();
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(MessageTest, MemberListenersAreEqualOnlyForTheSameObject) {
    Message<int> message;
    Counter first, second;
    message.AddListener({first, &Counter::Add});
    message.AddListener({second, &Counter::Add});
    // Builds a new listener that matches by object and method together. The entry for second has
    // the same method but another object, so it stays and receives the 3.
    message.RemoveListener({first, &Counter::Add});
    message.Send(3);
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 3);
}

TEST_F(MessageTest, LambdasAreEqualByTypeAndCapturedValues) {
    Counter first, second;
    // Both closures come from one lambda expression and so share a type; only the captured pointer
    // differs.
    auto bump = [](Counter* c) { return [c] { c->Bump(); }; };
    Message<> message;
    message.AddListener(bump(&first));
    message.AddListener(bump(&second));
    message.RemoveListener(bump(&first)); // same closure type, same capture: the same listener
    message.AddListener([] { calls.push_back("stateless"); });
    message.Send();
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"stateless"}));
}

TEST_F(MessageTest, EditsDuringASendTakeEffectAtTheNextSend) {
    // Removes itself and adds B while the send runs: A still runs this time, B only the next time.
    struct SelfRemover {
        Message<>* message;
        void Run() {
            calls.push_back("once");
            // This removal finds its entry only because the listener runs on the registered object
            // itself: on a copy, *this would be another object and compare unequal.
            message->RemoveListener({*this, &SelfRemover::Run});
            // B is appended behind A, which gives the order A, B in the second send.
            message->AddListener(&B);
        }
    };
    Message<> message;
    SelfRemover once{&message};
    message.AddListener({once, &SelfRemover::Run});
    message.AddListener(&A);
    message.Send();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "A"}));
    calls.clear();
    message.Send();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MessageTest, ClearDropsAllListeners) {
    Message<std::string> message;
    Counter counter;
    message.AddListener([c = &counter](const std::string&) { c->Bump(); });
    message.Clear();
    message.Send("ignored");
    EXPECT_EQ(counter.count, 0);
}

TEST_F(MessageTest, ThrowingListenerStopsTheSendAndReachesTheSender) {
    Message<> message;
    message.AddListener(&A);
    message.AddListener(&Throws);
    message.AddListener(&B);
    // The exception passes through Send unchanged. A ran before it, and B, registered after the
    // throwing listener, is never reached.
    EXPECT_THROW(message.Send(), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(MessageTest, LastCallTimeIsTakenBeforeTheListenersRunAndOnlyWithListeners) {
    platform::Runtime runtime;
    Message<> message;
    runtime.TickFrames(30);
    message.Send(); // nobody listens: no time recorded
    EXPECT_EQ(message.LastCallTime(), 0.0f);

    // Static, so that the lambda below can use them without a capture.
    static float seen = -1;
    static Message<>* sender = nullptr;
    sender = &message;
    message.AddListener([] { seen = sender->LastCallTime(); });
    runtime.TickFrames(30);
    const float now = static_cast<float>(platform::Time::time);
    // Sixty frames make about one second. This rules out a match with the initial 0 or with the
    // half second at which the first send ran.
    ASSERT_GT(now, 0.9f);
    message.Send();
    EXPECT_EQ(seen, now);
    EXPECT_EQ(message.LastCallTime(), now);

    // Without listeners the next send records nothing, so the old time stays although the clock
    // moves on by ten frames.
    message.Clear();
    runtime.TickFrames(10);
    message.Send();
    EXPECT_EQ(message.LastCallTime(), now);
}
