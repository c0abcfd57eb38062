#include "platform/core/Random.h"

#include <cmath>

namespace platform {
namespace {

// PCG32 (XSH RR): small, fast, and the same sequence everywhere.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    uint32_t Next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32 generator;

} // namespace

void Random::InitState(uint64_t seed) {
    generator.state = 0;
    generator.inc = (seed << 1u) | 1u;
    generator.Next();
    generator.state += seed;
    generator.Next();
}

uint32_t Random::NextUInt() {
    return generator.Next();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection keeps the draw uniform for any span.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = generator.Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Value() {
    return static_cast<float>(generator.Next() >> 8) / 16777215.0f;
}

// lerp is exact at both ends and stays inside them, so the range is truly inclusive.
float Random::Range(float min, float max) {
    return std::lerp(min, max, Value());
}

} // namespace platform
