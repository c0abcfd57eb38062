// ExtraExtensions: button feedback and a delayed call (developer plug-in helpers, no namespace).
//
//   SizeUpAnimation            pulse a button's scale to 1.2 and back
//   SizeUpTransform            the same pulse to 1.4
//   SizeUpTransformAndRotate   a full turn about Y with a pulse to 1.8
//   Delay                      call an action once after some seconds of scaled game time
//
// Each pulse first kills the tweens running on the button (without completing them), so a pulse
// started again mid-way grows from the current scale and never past its peak. Pulses run in
// unscaled time: they play on while the game is paused.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

class ExtraExtensions {
public:
    // Up to 1.2 in 0.25 s with the default ease, then back to 1 in 0.25 s with InSine.
    static void SizeUpAnimation(platform::Transform& button);
    // Up to 1.4 in 0.25 s, then back to 1 in 0.25 s with InSine.
    static void SizeUpTransform(platform::Transform& button);
    // A local turn by (0, 360, 0) over 0.4 s (scaled time), and a pulse to 1.8 and back in 0.4 s each.
    static void SizeUpTransformAndRotate(platform::Transform& button);
    // Starts CallWithDelayRoutine on `mono`: `method` runs once, `delay` seconds of scaled time from
    // now, never during this call, and not at all if `mono`'s object is deactivated or destroyed first.
    static void Delay(platform::Component& mono, platform::Callback method, float delay);
    // Waits `delay` seconds of scaled game time, then invokes `method`.
    static platform::Routine CallWithDelayRoutine(platform::Callback method, float delay);

private:
    static void Pulse(platform::Transform& button, float peak, float halfTime);
};
