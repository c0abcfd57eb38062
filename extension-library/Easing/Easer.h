// Easer: a small timer that runs a normalised time from 0 to 1 over `Duration` seconds of the
// deltas it is given and eases it with one curve. A plain value: copy it, keep it in a component.
//
//   Update(dt)   advances and eases; true while not finished (the call that reaches 1 is false)
//   Reset()      back to time 0 and value 0; duration and curve stay
//
// A negative delta runs it backwards down to 0. A duration that is not positive finishes at the
// first Update with the curve's value at 1 (a negative delta instead jumps back to 0); a NaN delta
// changes nothing. No NaN comes out of an Easer.
#pragma once

#include "extension-library/Easing/Easing.h"

namespace Extensions {

class Easer {
public:
    // Last eased value; 0 before the first Update.
    float InterpolatedValue() const { return interpolatedValue; }
    // Normalised time in [0, 1].
    float Time() const { return time; }
    float Duration() const { return duration; }
    void SetDuration(float value);
    Easing::EaseType EaseType() const { return easeType; }
    void SetEaseType(Easing::EaseType value) { easeType = value; }

    // Derives the speed from the duration.
    void Init();
    void Reset();
    bool Update(float deltaTime);

private:
    float interpolatedValue = 0;
    float time = 0;
    float duration = 1;
    Easing::EaseType easeType = Easing::EaseType::Linear;
    float speed = 0; // 1 / duration
    bool isInitialized = false;
};

} // namespace Extensions
