// Messages: lists of listeners that a sender calls with zero to three arguments.
//
//   Message<>              argument-free; remembers the scaled game time of its last Send with listeners
//   Message<T>             one argument
//   Message<T, TV>         two arguments
//   Message<T, TV, TK>     three arguments
//
// Listeners are Extensions::Delegate values: functions, {object, &Class::Method} pairs, or lambdas
// (see Delegate.h for what makes two of them equal, which RemoveListener relies on). A listener
// that throws stops the Send and the exception reaches the sender (header-only on purpose: the
// code is compiled with the caller's exception setting, so the unwinding releases what it holds).
#pragma once

#include "extension-library/Messages/ListenerList.h"
#include "platform/core/Time.h"

template <class... Args> class Message {
    static_assert(sizeof...(Args) <= 3, "a Message carries at most three arguments");

public:
    using Listener = typename Extensions::ListenerList<Args...>::Listener;

    // Appends `callback`.
    void AddListener(Listener callback) { callbacks.Add(std::move(callback)); }
    // Removes the last entry equal to `callback`; nothing when there is none.
    void RemoveListener(const Listener& callback) { callbacks.Remove(callback); }
    // Calls the listeners, in the order they were added, with the arguments.
    void Send(const Args&... args) const { callbacks.Invoke(args...); }
    // Drops all listeners.
    void Clear() { callbacks.Clear(); }

private:
    Extensions::ListenerList<Args...> callbacks;
};

template <> class Message<> {
public:
    using Listener = Extensions::ListenerList<>::Listener;

    void AddListener(Listener callback) { callbacks.Add(std::move(callback)); }
    void RemoveListener(const Listener& callback) { callbacks.Remove(callback); }
    // With listeners: records the time first (listeners already see it), then calls them.
    // Without listeners nothing happens and LastCallTime keeps its value.
    void Send() {
        if (callbacks.Empty()) return;
        callTime = static_cast<float>(platform::Time::time);
        callbacks.Invoke();
    }
    void Clear() { callbacks.Clear(); }
    // Scaled game time in seconds of the last Send that had listeners; 0 before the first.
    float LastCallTime() const { return callTime; }

private:
    Extensions::ListenerList<> callbacks;
    float callTime = 0;
};
