/*
 * Emits, moves and draws particles for one component. OnEnable arms the automatic start, and
 * Update carries it out and then calls Simulate, which ages the living particles before it emits
 * new ones through Emit and EmitOne. DrawAll, registered as a draw layer in Awake, later turns the
 * particles of enabled systems into billboards. The random state is set by Play, or by Emit if
 * nothing has seeded it yet, so a given seed and play count repeat the same sequence.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/ScreenDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, bool includeInactive, F&& f) {
    // This system first when the walk of the hierarchy passes it over (destroyed, or inactive).
    const bool walkMeetsThis = !IsDestroyed() && (includeInactive || gameObject().activeInHierarchy());
    // Called directly only where the walk below would miss this system, so it is handled once and
    // not twice.
    if (!withChildren || !walkMeetsThis) f(*this);
    if (withChildren) gameObject().ForEachComponentInChildren<ParticleSystem>(f, includeInactive);
}

uint32_t ParticleSystem::NextRandom() {
    // PCG32: small, fast, and the same sequence everywhere.
    const uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the shift below 32: with rot 0 a plain 32 - rot would shift by the full
    // width, which is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Dropping 8 bits leaves 24, which a float holds exactly, so u runs from 0 to 1 with both ends
// possible. A range with equal ends still uses up one number.
float ParticleSystem::Draw(MinMaxFloat range) {
    const float u = static_cast<float>(NextRandom() >> 8) / 16777215.0f;
    return range.min + (range.max - range.min) * u;
}

// Restarts emission from time 0 and keeps the particles still alive. The play count goes into the
// seed, so repeated plays look different even with a fixed randomSeed.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, false, [](ParticleSystem& s) {
        const uint32_t base = s.randomSeed ? s.randomSeed : s.GetInstanceId().index * 2654435761u + 17u;
        s.rng_ =
            (static_cast<uint64_t>(base) << 32) ^ (static_cast<uint64_t>(s.plays_++) * 0x9E3779B97F4A7C15ULL);
        s.NextRandom();
        // An explicit Play before the first Update replaces the automatic start, which would
        // otherwise restart the system.
        s.autoPlayPending_ = false;
        s.emitting_ = true;
        s.time_ = 0;
        s.emitDebt_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    ForSelfAndChildren(withChildren, true, [stopBehavior](ParticleSystem& s) {
        // Also cancels an automatic start that is still waiting, so a system stopped before its
        // first Update stays stopped.
        s.autoPlayPending_ = false;
        s.emitting_ = false;
        if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) s.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, true, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    // Lets Emit work without an earlier Play. Setting the lowest bit keeps the state from being 0,
    // which marks it as unseeded.
    if (rng_ == 0) rng_ = (randomSeed ? randomSeed : GetInstanceId().index * 2654435761u + 17u) | 1u;
    // Room for the whole burst at once: the list grows once, not once per doubling.
    const size_t wanted = std::min<size_t>(particles_.size() + static_cast<size_t>(std::max(count, 0)),
                                           static_cast<size_t>(std::max(maxParticles, 0)));
    if (wanted > particles_.capacity()) particles_.reserve(wanted);
    for (int i = 0; i < count; ++i)
        EmitOne();
}

// Adds one particle, or none when the system is full: with 40 alive and a limit of 64, a burst of
// 26 adds 24.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // A uniformly random direction.
    const float z = Draw({-1.0f, 1.0f});
    // A uniform height together with a uniform angle spreads directions evenly over the sphere;
    // two uniform angles would crowd the poles.
    const float phi = Draw({0.0f, kTwoPi});
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    glm::vec3 dir(ring * std::cos(phi), z, ring * std::sin(phi));
    const Transform& t = transform();
    // The cube root fills the ball evenly by volume: a draw of 0.5 lands at about 0.79 of the
    // radius, as half the volume lies inside that.
    glm::vec3 offset = dir * (radius * std::cbrt(Draw({0.0f, 1.0f})));
    switch (shape) {
    case ParticleShape::Sphere:
        break;
    case ParticleShape::Hemisphere:
        // Folded upward before the rotation, so the half sphere follows the object's own up
        // direction.
        dir.y = std::abs(dir.y);
        offset.y = std::abs(offset.y);
        dir = t.TransformDirection(dir);
        offset = t.TransformDirection(offset);
        break;
    case ParticleShape::Cone: {
        // The square root spreads directions evenly over the cone's disc. At 30 degrees spread is
        // at most 0.5, so the upward part stays at 0.866 or more.
        const float spread =
            std::sin(glm::radians(std::clamp(coneAngle, 0.0f, 90.0f))) * std::sqrt(Draw({0.0f, 1.0f}));
        const float around = Draw({0.0f, kTwoPi});
        const glm::vec3 local(spread * std::cos(around), std::sqrt(std::max(0.0f, 1.0f - spread * spread)),
                              spread * std::sin(around));
        dir = t.TransformDirection(local);
        const float r = radius * std::sqrt(Draw({0.0f, 1.0f}));
        // Uses the same angle as the direction, so particles lean outward from the side on which
        // they start.
        offset = t.TransformDirection(glm::vec3(r * std::cos(around), 0.0f, r * std::sin(around)));
        break;
    }
    }
    // Normalizing a zero vector would give NaN, which would then spread into the position.
    if (glm::length(dir) > 0) dir = glm::normalize(dir);
    Particle p;
    // Taken once at birth: if the object moves later, the particle does not follow.
    p.position = t.GetPosition() + offset;
    p.velocity = dir * Draw(startSpeed);
    // The lower limit keeps the division by lifetime in AppendBillboards valid.
    p.lifetime = std::max(0.001f, Draw(startLifetime));
    p.size = std::max(0.0f, Draw(startSize));
    p.rotation = Draw(startRotation);
    p.angularVelocity = Draw(angularVelocity);
    p.color = Lerp(startColor, startColorAlt, Draw({0.0f, 1.0f}));
    particles_.push_back(p);
}

// Advances the system by dt seconds; a negative step is ignored. Velocity is updated before
// position, so gravity acts within the same step.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0) return;
    // Age and move what lives, then emit, so new particles start this frame at their birth place.
    const float damping = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= kGravity * gravityModifier * dt;
        p.velocity *= damping;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Living particles have already moved by now, so a stopped system lets them finish.
    if (!emitting_) return;
    const float cycle = std::max(duration, 0.0f);
    float from = time_, to = time_ + dt;
    // Each round covers one stretch up to the cycle's end. With duration 0.5, time 0.4 and dt 0.3,
    // a looping system emits for 0.4 to 0.5, then for 0 to 0.2. The guard limits one call to 64
    // cycles when the duration is tiny beside dt.
    for (int guard = 0; guard < 64; ++guard) {
        const float end = std::min(to, cycle);
        for (const ParticleBurst& b : bursts)
            // [from, end), and a burst at the very end of the cycle when the cycle ends here.
            if (b.time >= from && (b.time < end || (end == cycle && b.time == cycle))) Emit(b.count);
        // Fractions carry over between steps: 10 per second at steps of 0.016 adds 0.16 each time,
        // so the seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += rateOverTime * (end - from);
        const int owed = static_cast<int>(emitDebt_);
        if (owed > 0) {
            Emit(owed);
            // Paid off even if the system was full, so no backlog bursts out later.
            emitDebt_ -= static_cast<float>(owed);
        }
        if (to < cycle) {
            time_ = to;
            return;
        }
        // A zero duration ends here after one round, in which bursts at time 0 have fired.
        if (!looping || cycle <= 0) {
            time_ = cycle;
            emitting_ = false;
            return;
        }
        from = 0; // the next cycle
        to -= cycle;
        if (to <= 0) {
            time_ = 0;
            return;
        }
    }
    time_ = 0;
}

// Colour fades along a smooth curve and size changes linearly: at half the lifetime, a
// sizeOverLifetime of 0.35 gives 1 - 0.65 * 0.5 = 0.675 of the starting size.
void ParticleSystem::AppendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const Color over = Lerp(Color::White(), colorOverLifetime, Smooth(t));
        Billboard b;
        b.position = p.position;
        b.size = p.size * (1.0f + (sizeOverLifetime - 1.0f) * t);
        b.color = {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
        b.rotation = p.rotation;
        // Invisible particles are left out of the drawing but live on until their age runs out.
        if (b.color.a > 0.002f && b.size > 0) out.push_back(b);
    }
}

void ParticleSystem::Awake() {
    ScreenDraw::AddLayer(0, &ParticleSystem::DrawAll);
    ScreenDraw::EnsureInstalled();
}

void ParticleSystem::OnEnable() {
    // Set on each enable, so a system with playOnAwake starts again when it is shown again.
    autoPlayPending_ = true;
    // Room for the most particles the system holds, made when it is shown: bursts in play then
    // allocate nothing (the list keeps its capacity).
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::Update() {
    // Children are left out because each system arms its own start in OnEnable.
    if (autoPlayPending_ && playOnAwake) Play(false);
    // Cleared even with playOnAwake off, so switching it on later has no effect until the next
    // enable.
    autoPlayPending_ = false;
    Simulate(Time::deltaTime);
}

// One static function serves every system in the scene, so it holds no pointer to a component that
// may be destroyed.
void ParticleSystem::DrawAll(DrawList& list) {
    Scene::Current().ForEachObjectOfType<ParticleSystem>([&list](const ParticleSystem& s) {
        if (s.enabled()) s.AppendBillboards(list.billboards);
    });
}

} // namespace platform
