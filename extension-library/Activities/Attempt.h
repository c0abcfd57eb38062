// Attempt<Args...>: a one-shot action guarded by a tryer.
//
//   Attempt<>          no arguments (TryerDelegate)
//   Attempt<T>         Try(arg): the argument goes to the tryer and to the listeners
//   Attempt<T, TV>     Try(arg, arg2): the same with two arguments
//
// Try() asks the tryer once; when it is a combined list every tryer in it runs and the last one
// decides. On approval the listeners run, and then LastExecutionTime becomes the scaled game time
// (only when there were listeners).
#pragma once

#include "extension-library/Activities/CallableList.h"
#include "extension-library/Activities/TryerDelegate.h"

#include "platform/core/Time.h"

template <class... Args> class Attempt {
public:
    using GenericTryerDelegate = Extensions::CallableList<bool(Args...)>;
    using Listener = Extensions::Delegate<void(Args...)>;

    float LastExecutionTime() const { return lastExecutionTime; }

    // Replaces the tryer (a combined list is allowed; nullptr clears it).
    void SetTryer(GenericTryerDelegate newTryer) { tryer = std::move(newTryer); }
    void AddListener(const Listener& listener) { listeners.Add(listener); }
    void RemoveListener(const Listener& listener) { listeners.Remove(listener); }

    // False without a tryer or when it refuses; otherwise runs the listeners and returns true.
    bool Try(Args... args) {
        if (tryer.Empty()) return false;
        if (!tryer.Invoke(args...)) return false;
        if (!listeners.Empty()) {
            listeners.Invoke(args...);
            lastExecutionTime = static_cast<float>(platform::Time::time);
        }
        return true;
    }

private:
    GenericTryerDelegate tryer;
    Extensions::CallableList<void(Args...)> listeners;
    float lastExecutionTime = 0;
};
