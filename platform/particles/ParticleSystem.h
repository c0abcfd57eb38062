// ParticleSystem: a burst or stream of small billboards, simulated on the CPU.
//
//   Play(withChildren)        starts (or restarts) emission from time 0; child systems too
//   Stop(withChildren, how)   StopEmitting lets live particles finish; StopEmittingAndClear
//                             removes them at once
//   isPlaying                 emitting, or particles still alive
//   Clear(withChildren)       removes the live particles, emission goes on
//
// Each frame (Update, scaled time) the system emits its bursts and its rate, moves particles
// under gravity and drag, and ages them; particles live in world space, so moving the system
// moves where new ones are born, not the old ones. The frame's particles are drawn as
// DrawList billboards (ScreenDraw layer 0) with colour and size eased over their life.
// Randomness comes from the system's own seeded generator: a run is reproducible, and effects
// never disturb the game's random sequence.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform {

// A value drawn uniformly from [min, max] per particle.
struct MinMaxFloat {
    float min = 0, max = 0;
    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float v) : min(v), max(v) {}
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0; // seconds into each cycle
    int count = 10;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleShape { Sphere, Hemisphere, Cone };

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    float rotation = 0;        // degrees
    float angularVelocity = 0; // degrees per second
    Color color;
};

class ParticleSystem : public Behaviour<ParticleSystem> {
public:
    // Main
    float duration = 1; // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;
    MinMaxFloat startLifetime{1};
    MinMaxFloat startSpeed{2};
    MinMaxFloat startSize{0.1f};
    MinMaxFloat startRotation{0};
    MinMaxFloat angularVelocity{0};
    Color startColor = Color::White();
    Color startColorAlt = Color::White(); // each particle's colour lies between the two
    float gravityModifier = 0;            // times 9.81 m/s² downwards
    float drag = 0;                       // fraction of speed lost per second
    int maxParticles = 500;
    // Emission
    float rateOverTime = 0; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    // Shape (around the system's position; the cone opens along the transform's +Y)
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.1f;
    float coneAngle = 25; // degrees
    // Over lifetime (multipliers of the start values at the end of life, eased from 1)
    Color colorOverLifetime{1, 1, 1, 0};
    float sizeOverLifetime = 1;
    // 0: a seed derived from the object's identity.
    uint32_t randomSeed = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, whether playing or not.
    void Emit(int count);

    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !isPlaying(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Advances the simulation by `dt` seconds (Update does this with the frame's delta).
    void Simulate(float dt);
    // Appends the live particles as billboards.
    void AppendBillboards(std::vector<Billboard>& out) const;

    void Awake() override;
    // playOnAwake: each activation starts the system at its next update (so fields set right
    // after AddComponent still count), as a freshly shown effect should play.
    void OnEnable() override;
    void Update() override;

    // The ScreenDraw layer: billboards of every active system in the scene.
    static void DrawAll(DrawList& list);

private:
    template <class F> void ForSelfAndChildren(bool withChildren, bool includeInactive, F&& f);
    float Draw(MinMaxFloat range);
    uint32_t NextRandom();
    void EmitOne();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool autoPlayPending_ = false;
    float time_ = 0;
    float emitDebt_ = 0; // fractional particles owed to rateOverTime
    uint64_t rng_ = 0;
    uint32_t plays_ = 0;
};

} // namespace platform
