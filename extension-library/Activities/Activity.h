// Activity: something that runs or not, started and stopped by force or with the approval of tryers.
//
//   Activity<>     (Activity.cpp) starts may bypass the running state to start again
//   Activity<T>    carries the parameter it was last started with; refuses any start while running
//
//   SetStartTryer / SetStopTryer    replace the approvers (a combined list; nullptr clears them)
//   Add/Remove Start/Stop Listener  listeners run on every start / stop
//   ForceStart / ForceStop          change the state without asking anyone
//   TryStart / TryStop              change it only when every tryer approves; the first refusal
//                                   ends the asking
//
// The state changes before the listeners run (they see the new state); LastStartTime and
// LastEndTime are set to the scaled game time after them, and only when there were listeners.
// An exception of a tryer or listener passes on to the caller and frees what it passes by: after
// a tryer's the state is as before, after a listener's the new state holds and the time is not set.
#pragma once

#include "extension-library/Activities/CallableList.h"
#include "extension-library/Activities/TryerDelegate.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace ActivityDetail {
inline constexpr const char* kNoStartTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity can "
    "start, it won't start).";
inline float Now() {
    return static_cast<float>(platform::Time::time);
}
} // namespace ActivityDetail

template <class T = void> class Activity {
public:
    using ActivityTryerDelegate = Extensions::CallableList<bool(T)>;
    using Listener = Extensions::Delegate<void()>;

    bool IsActive() const { return isActive; }
    // The value of the last start; T's default before any.
    const T& Parameter() const { return parameter; }
    float LastStartTime() const { return lastStartTime; }
    float LastEndTime() const { return lastEndTime; }

    void SetStartTryer(ActivityTryerDelegate tryer) { StartTryers = std::move(tryer); }
    void SetStopTryer(ActivityTryerDelegate tryer) { StopTryers = std::move(tryer); }
    void AddStartListener(const Listener& listener) { StartCallbacks.Add(listener); }
    void RemoveStartListener(const Listener& listener) { StartCallbacks.Remove(listener); }
    void AddStopListener(const Listener& listener) { StopCallbacks.Add(listener); }
    void RemoveStopListener(const Listener& listener) { StopCallbacks.Remove(listener); }

    // Starts with `newParameter` unless already running.
    void ForceStart(T newParameter) {
        if (isActive) return;
        Start(std::move(newParameter));
    }

    // Starts with `newParameter` when not running and every start tryer approves it; a refused
    // start keeps the old parameter.
    bool TryStart(T newParameter) {
        if (isActive) return false;
        if (StartTryers.Empty()) {
            platform::Debug::LogWarning(ActivityDetail::kNoStartTryerWarning);
            return false;
        }
        if (!CallStartApprovers(newParameter)) return false;
        Start(std::move(newParameter));
        return true;
    }

    // Stops when running and every stop tryer approves, asked with the stored parameter.
    bool TryStop() {
        if (!isActive || StopTryers.Empty()) return false;
        if (!CallStopApprovers(parameter)) return false;
        Stop();
        return true;
    }

    void ForceStop() {
        if (isActive) Stop();
    }

private:
    bool CallStartApprovers(const T& newParameter) const { return StartTryers.AllApprove(newParameter); }
    bool CallStopApprovers(const T& newParameter) const { return StopTryers.AllApprove(newParameter); }

    void Start(T newParameter) {
        isActive = true;
        parameter = std::move(newParameter);
        if (StartCallbacks.Empty()) return;
        StartCallbacks.Invoke();
        lastStartTime = ActivityDetail::Now();
    }
    void Stop() {
        isActive = false;
        if (StopCallbacks.Empty()) return;
        StopCallbacks.Invoke();
        lastEndTime = ActivityDetail::Now();
    }

    float lastStartTime = 0;
    float lastEndTime = 0;
    ActivityTryerDelegate StartTryers;
    ActivityTryerDelegate StopTryers;
    Extensions::CallableList<void()> StartCallbacks;
    Extensions::CallableList<void()> StopCallbacks;
    T parameter{};
    bool isActive = false;
};

// The activity without a parameter.
template <> class Activity<void> {
public:
    using Listener = Extensions::Delegate<void()>;

    bool IsActive() const { return isActive; }
    float LastStartTime() const { return lastStartTime; }
    float LastEndTime() const { return lastEndTime; }

    void SetStartTryer(TryerDelegate tryer) { StartTryers = std::move(tryer); }
    void SetStopTryer(TryerDelegate tryer) { StopTryers = std::move(tryer); }
    void AddStartListener(const Listener& listener) { StartCallbacks.Add(listener); }
    void RemoveStartListener(const Listener& listener) { StartCallbacks.Remove(listener); }
    void AddStopListener(const Listener& listener) { StopCallbacks.Add(listener); }
    void RemoveStopListener(const Listener& listener) { StopCallbacks.Remove(listener); }

    // Starts; while running only with `bypassState`, which runs the start listeners again.
    void ForceStart(bool bypassState = false);
    // Starts when every start tryer approves (and not running, unless `bypassState`).
    bool TryStart(bool bypassState = false);
    // Stops when running and every stop tryer approves.
    bool TryStop();
    void ForceStop();

private:
    bool CallStartApprovers() const;
    bool CallStopApprovers() const;
    void Start();
    void Stop();

    float lastStartTime = 0;
    float lastEndTime = 0;
    TryerDelegate StartTryers;
    TryerDelegate StopTryers;
    Extensions::CallableList<void()> StartCallbacks;
    Extensions::CallableList<void()> StopCallbacks;
    bool isActive = false;
};
