// Ready-made looks for the game's effects. Each preset sets every field it relies on, so it
// can be applied to a fresh system or over an existing one; `scale` resizes the effect (world
// units: 1 suits an object about one unit across).
#pragma once

#include "platform/particles/ParticleSystem.h"

namespace platform {

struct ParticlePresets {
    // A quick star-like pop of warm sparks, for three keys becoming one.
    static void MergeBurst(ParticleSystem& system, float scale = 1);
    // A fountain of gold coins that rise and fall, for money paid out.
    static void CoinBurst(ParticleSystem& system, float scale = 1);
};

} // namespace platform
