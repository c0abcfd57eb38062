// Frame time. Runtime::Tick advances it once per frame; game code reads it.
#pragma once

namespace platform {

struct Time {
    static inline float deltaTime = 0;         // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0; // real seconds of this frame
    static inline double time = 0;             // scaled seconds since start
    static inline double unscaledTime = 0;     // real seconds since start
    static inline float timeScale = 1;         // 0 stops scaled time
    static inline int frameCount = 0;          // frames ticked since start
    // Fixed delta of headless and scripted runs: one sixtieth of a second.
    static constexpr float kFixedDelta = 1.0f / 60.0f;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        time = unscaledTime = 0;
        timeScale = 1;
        frameCount = 0;
    }
};

} // namespace platform
