// Shared helpers of the tween tests: a fresh runtime per test and frame stepping.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

namespace tweentest {

constexpr float kDt = platform::Time::kFixedDelta;

class TweenTest : public ::testing::Test {
protected:
    platform::Runtime runtime;

    platform::Transform& MakeTransform(const char* name = "Box") {
        return platform::GameObject::Create(name).transform();
    }
    // Ticks until `done` holds, at most `limit` frames; returns the frames ticked.
    template <class F> int TickUntil(F&& done, int limit = 2000) {
        int frames = 0;
        while (!done() && frames < limit) {
            runtime.Tick();
            ++frames;
        }
        return frames;
    }
};

} // namespace tweentest
