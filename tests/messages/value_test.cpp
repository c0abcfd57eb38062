// Observable values: what is stored, what is compared and sent, and the null rules.
#include "extension-library/Messages/Value.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Records every value a Value<T> sends.
template <class T> struct Recorder {
    std::vector<T> heard;
    void Hear(const T& v) { heard.push_back(v); }
    // The listener refers to this recorder, not to a copy, so the recorder must stay alive and in
    // place for as long as the value may send.
    void Listen(Value<T>& value) { value.AddChangeListener({*this, &Recorder::Hear}); }
};

} // namespace

TEST(Value, StartsAtTheDefaultOrTheInitialValueForBoth) {
    Value<int> plain;
    EXPECT_EQ(plain.Get(), 0);
    EXPECT_EQ(plain.PreviousValue(), 0);
    Value<int> seeded(5);
    EXPECT_EQ(seeded.CurrentValue(), 5);
    EXPECT_EQ(seeded.GetPreviousValue(), 5);
}

TEST(Value, SetNotifiesOnlyARealChangeAndAlwaysMovesTheValueIntoPrevious) {
    Value<int> value(1);
    Recorder<int> recorder;
    recorder.Listen(value);
    value.Set(2);
    // Set first moves the current value into previous, then compares. Here both become 2; Set(3)
    // gives 2 and 3, and Set(4) gives 3 and 4, as checked at the end.
    value.Set(2); // unchanged: not sent, but previous becomes 2
    EXPECT_EQ(value.PreviousValue(), 2);
    value.Set(3);
    value.Set(4);
    EXPECT_EQ(recorder.heard, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(value.PreviousValue(), 3);
    EXPECT_EQ(value.Get(), 4);
}

TEST(Value, ForceAndDontUpdateIgnoreTheComparison) {
    Value<int> value(1);
    Recorder<int> recorder;
    recorder.Listen(value);
    // Sent although 1 equals the stored 1, while the next call goes from 1 to 9 without sending.
    value.SetAndForceUpdate(1);
    value.SetAndDontUpdate(9);
    EXPECT_EQ(recorder.heard, (std::vector<int>{1}));
    EXPECT_EQ(value.Get(), 9);
    EXPECT_EQ(value.PreviousValue(), 1);
}

TEST(Value, FilterSeesThePreviousAndIncomingValueAndItsResultIsComparedAndSent) {
    Value<int> value(5);
    std::vector<std::pair<int, int>> filterCalls;
    auto* log = &filterCalls;
    // The deduced return type is a plain int, so the result is copied out before the temporary
    // bounds, to which std::clamp may return a reference, are gone.
    value.SetFilter([log](const int& previous, const int& incoming) {
        log->push_back({previous, incoming});
        return std::clamp(incoming, 0, 10);
    });
    Recorder<int> recorder;
    recorder.Listen(value);
    value.Set(50); // clamped to 10: sent
    value.Set(99); // clamped to 10 again: equals the previous value, nothing sent
    value.Set(-4); // clamped to 0
    EXPECT_EQ(recorder.heard, (std::vector<int>{10, 0}));
    // The filter's result is what gets stored: the second call sees 10 as the previous value, not
    // the raw 50.
    EXPECT_EQ(filterCalls, (std::vector<std::pair<int, int>>{{5, 50}, {10, 99}, {10, -4}}));

    // A null filter switches filtering off, so 42 passes although it lies above the former limit
    // of 10.
    value.SetFilter(nullptr);
    value.Set(42);
    EXPECT_EQ(value.Get(), 42);
    EXPECT_EQ(recorder.heard.back(), 42);
}

TEST(Value, RemovedListenerHearsNothing) {
    Value<int> value;
    Recorder<int> kept, removed;
    kept.Listen(value);
    removed.Listen(value);
    // Matches by object as well as method, so the other recorder with the same method stays
    // registered.
    value.RemoveChangeListener({removed, &Recorder<int>::Hear});
    value.Set(1);
    EXPECT_EQ(kept.heard.size(), 1u);
    EXPECT_TRUE(removed.heard.empty());
}

TEST(Value, NullRulesForAnOptional) {
    using Opt = std::optional<int>;
    Value<Opt> value;
    Recorder<Opt> recorder;
    recorder.Listen(value);
    value.Set(std::nullopt); // null to null
    EXPECT_TRUE(recorder.heard.empty());
    // Is answers false for null even while the value holds null, so it can't serve as a test for
    // null.
    EXPECT_FALSE(value.Is(std::nullopt));
    EXPECT_FALSE(value.Is(3));
    value.Set(3); // null to a value
    value.Set(3);
    EXPECT_TRUE(value.Is(3));
    EXPECT_FALSE(value.Is(std::nullopt));
    value.Set(std::nullopt); // a value to null
    EXPECT_EQ(recorder.heard, (std::vector<Opt>{3, std::nullopt}));
}

TEST(Value, NullRulesForAPointer) {
    int a = 1, b = 1;
    Value<int*> value;
    Recorder<int*> recorder;
    recorder.Listen(value);
    value.Set(nullptr);
    value.Set(&a);
    // Both ints hold 1, yet this is sent, because addresses are compared and not what they point
    // to.
    value.Set(&b); // another object with an equal content is another pointer
    value.Set(&b);
    EXPECT_EQ(recorder.heard, (std::vector<int*>{&a, &b}));
    EXPECT_FALSE(value.Is(nullptr));
}

TEST(Value, DestroyedObjectCountsAsNullForARef) {
    platform::Runtime runtime;
    using RefGo = platform::Ref<platform::GameObject>;
    platform::GameObject& go = platform::GameObject::Create("target");
    Value<RefGo> value;
    Recorder<RefGo> recorder;
    recorder.Listen(value);
    value.Set(RefGo(go));
    value.Set(RefGo(go)); // handles to the same object are equal
    EXPECT_TRUE(value.Is(RefGo(go)));
    runtime.scene().Destroy(&go);
    value.Set(nullptr); // a destroyed object to null: null to null
    // Only the first Set was sent. The second held an equal handle, and the destroyed object
    // already counted as null, without a tick in between.
    EXPECT_EQ(recorder.heard.size(), 1u);
    value.SetAndDontUpdate(RefGo(go));
    EXPECT_FALSE(value.Is(RefGo(go)));
}

TEST(Value, NaNStaysNaNWithoutANewNotification) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Value<float> value;
    int heard = 0;
    value.AddChangeListener([h = &heard](const float&) { ++*h; });
    value.Set(nan);
    // NaN is unequal to itself, so a plain comparison would report a change here. The value treats
    // NaN after NaN as unchanged, and Is follows the same rule.
    value.Set(nan);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(value.Is(nan));
    value.Set(0.0f);
    EXPECT_EQ(heard, 2);
}

TEST(Value, ListenerThatSetsAgainDoesNotChangeWhatTheOthersHear) {
    Value<int> value;
    Value<int>* self = &value;
    value.AddChangeListener([self](const int& v) {
        // The silent setter sends nothing, so this listener does not call itself again.
        if (v == 1) self->SetAndDontUpdate(100);
    });
    Recorder<int> recorder;
    // Registered second, so it runs after the nested set has stored 100. It still hears 1, because
    // the send keeps the value it started with.
    recorder.Listen(value);
    value.Set(1);
    EXPECT_EQ(recorder.heard, (std::vector<int>{1}));
    EXPECT_EQ(value.Get(), 100);
}

TEST(Value, ThrowingFilterReachesTheCallerAndKeepsWhatWasStored) {
    Value<int> value(1);
    // The return type is spelled out because a body that only throws would deduce void, which does
    // not fit a filter that yields an int.
    value.SetFilter([](const int&, const int&) -> int { throw std::runtime_error("bad value"); });
    EXPECT_THROW(value.Set(2), std::runtime_error);
    EXPECT_EQ(value.PreviousValue(), 1);
    // The incoming 2 is stored before the filter runs, and the old 1 has already moved into
    // previous. The exception undoes neither step.
    EXPECT_EQ(value.Get(), 2);
}
