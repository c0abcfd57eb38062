/*
 * Fills a ParticleSystem with the settings of two one-shot effects. Neither preset starts
 * anything: playOnAwake is off, so the caller must call Play. Lengths, speeds and gravity grow
 * with `scale` while times stay fixed, so a larger effect follows the same paths, enlarged.
 */
#include "platform/particles/ParticlePresets.h"

namespace platform {

void ParticlePresets::MergeBurst(ParticleSystem& s, float scale) {
    s.duration = 0.5f;
    s.looping = false;
    s.playOnAwake = false;
    s.startLifetime = {0.35f, 0.6f};
    s.startSpeed = {2.5f * scale, 5.0f * scale};
    s.startSize = {0.10f * scale, 0.22f * scale};
    s.startRotation = {0, 360};
    s.angularVelocity = {-180, 180};
    s.startColor = {1.0f, 0.95f, 0.70f, 1};
    s.startColorAlt = {1.0f, 0.62f, 0.25f, 1};
    s.gravityModifier = 0.15f * scale;
    s.drag = 3.5f;
    s.maxParticles = 64;
    s.rateOverTime = 0;
    // All 26 particles come at once; the limit of 64 has room for two overlapping bursts, and a
    // third is cut short.
    s.bursts = {{0.0f, 26}};
    s.shape = ParticleShape::Sphere;
    s.radius = 0.15f * scale;
    s.colorOverLifetime = {1.0f, 0.8f, 0.6f, 0.0f};
    s.sizeOverLifetime = 0.35f;
}

void ParticlePresets::CoinBurst(ParticleSystem& s, float scale) {
    s.duration = 0.4f;
    s.looping = false;
    s.playOnAwake = false;
    s.startLifetime = {0.6f, 0.9f};
    s.startSpeed = {3.5f * scale, 6.0f * scale};
    s.startSize = {0.18f * scale, 0.28f * scale};
    s.startRotation = {0, 360};
    s.angularVelocity = {-360, 360};
    s.startColor = {1.0f, 0.86f, 0.30f, 1};
    s.startColorAlt = {1.0f, 0.70f, 0.12f, 1};
    s.gravityModifier = 1.2f * scale;
    s.drag = 0.6f;
    s.maxParticles = 48;
    s.rateOverTime = 0;
    // The second burst must lie within `duration` to fire. Together they make 16 coins, so 48
    // holds three plays.
    s.bursts = {{0.0f, 10}, {0.08f, 6}};
    s.shape = ParticleShape::Cone;
    s.coneAngle = 30;
    s.radius = 0.1f * scale;
    s.colorOverLifetime = {1.0f, 1.0f, 1.0f, 0.0f};
    s.sizeOverLifetime = 0.8f;
}

} // namespace platform
