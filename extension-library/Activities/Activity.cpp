/*
 * Runs the parameterless activity on one flag, isActive: the public calls check it first, the Try
 * calls then ask the approvers, and Start or Stop changes it.
 */
#include "extension-library/Activities/Activity.h"

void Activity<void>::ForceStart(bool bypassState) {
    if (isActive && !bypassState) return;
    Start();
}

bool Activity<void>::TryStart(bool bypassState) {
    if (isActive && !bypassState) return false;
    // AllApprove returns true for an empty list, so without this check an activity with no tryer
    // would start unasked.
    if (StartTryers.Empty()) {
        platform::Debug::LogWarning(ActivityDetail::kNoStartTryerWarning);
        return false;
    }
    if (!CallStartApprovers()) return false;
    Start();
    return true;
}

bool Activity<void>::TryStop() {
    if (!isActive || StopTryers.Empty()) return false; // no stop tryer: silently refused
    if (!CallStopApprovers()) return false;
    Stop();
    return true;
}

void Activity<void>::ForceStop() {
    if (isActive) Stop();
}

bool Activity<void>::CallStartApprovers() const {
    return StartTryers.AllApprove();
}
bool Activity<void>::CallStopApprovers() const {
    return StopTryers.AllApprove();
}

void Activity<void>::Start() {
    isActive = true;
    if (StartCallbacks.Empty()) return;
    // If a listener calls ForceStop here, isActive ends up false although TryStart still returns
    // true.
    StartCallbacks.Invoke();
    lastStartTime = ActivityDetail::Now();
}

void Activity<void>::Stop() {
    isActive = false;
    if (StopCallbacks.Empty()) return;
    StopCallbacks.Invoke();
    lastEndTime = ActivityDetail::Now();
}
