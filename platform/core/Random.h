// The seedable random source (PCG32), the same sequence on every platform for a seed.
#pragma once

#include <cstdint>

namespace platform {

struct Random {
    static void InitState(uint64_t seed);
    // Integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max], both ends possible.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    static uint32_t NextUInt();
};

} // namespace platform
