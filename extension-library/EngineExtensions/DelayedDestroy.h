// DelayedDestroy: destroys a scene object once scaled game time has advanced by a delay, whether
// or not the object is active meanwhile (a routine on it would stop when it is deactivated).
// Checked at the start of every frame of the current runtime; an object destroyed or unloaded
// before then is simply dropped.
#pragma once

#include "platform/core/GameObject.h"

namespace Extensions {

class DelayedDestroy {
public:
    DelayedDestroy() = delete;
    // A delay that is not positive (or NaN) destroys at the next frame.
    static void Schedule(platform::GameObject& target, float seconds);
    // Objects waiting under the current runtime.
    static size_t PendingCount();
};

} // namespace Extensions
