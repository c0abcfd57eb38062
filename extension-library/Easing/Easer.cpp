/*
 * Accumulates elapsed time as a fraction of the duration and eases it on each Update; the speed is
 * derived on first use if Init wasn't called.
 */
#include "extension-library/Easing/Easer.h"

#include "extension-library/Easing/FloatMath.h"

#include <cmath>

namespace Extensions {

void Easer::SetDuration(float value) {
    duration = value;
    speed = 1 / value;
}

void Easer::Init() {
    isInitialized = true;
    speed = 1 / duration;
}

void Easer::Reset() {
    interpolatedValue = 0;
    time = 0;
}

bool Easer::Update(float deltaTime) {
    if (!isInitialized) Init();
    if (!(duration > 0)) {
        // Nothing to run through: speed would be infinite and 0 * infinity is NaN.
        if (!std::isnan(deltaTime)) time = deltaTime < 0 ? 0.0f : 1.0f;
    } else {
        // With duration 2 and a delta of 0.5 the step is 0.25; from 0, QuadraticEaseIn then gives
        // 0.0625.
        const float step = speed * deltaTime;
        if (!std::isnan(step)) time = Clamp01(time + step);
    }
    interpolatedValue = Easing::Interpolate(time, easeType);
    return time < 1;
}

} // namespace Extensions
