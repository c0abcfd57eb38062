/*
 * Plays a particle effect in place or as a copy that is destroyed after its lifetime. Each
 * operation first resolves the effect through LiveEffect, which logs an error when there is none.
 * The CreateAndPlay forms differ only in how they place the copy, then share StartCopy.
 */
#include "extension-library/EngineExtensions/ParticleData.h"

#include "extension-library/EngineExtensions/DelayedDestroy.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Extensions {
namespace {

platform::ParticleSystem* LiveEffect(const ParticleData& data) {
    platform::ParticleSystem* effect = data.effect.Get();
    if (!effect) platform::Debug::LogError("Particle effect has not been assigned");
    return effect;
}

// The copy's whole game object is scheduled for destruction, so the returned pointer should not be
// kept beyond lifeTime. A lifeTime of 0, the field's default, lets the copy go at the next check.
platform::ParticleSystem* StartCopy(platform::ParticleSystem& copy, float lifeTime) {
    copy.Play();
    DelayedDestroy::Schedule(copy.gameObject(), lifeTime);
    return &copy;
}

} // namespace

void ParticleData::Play() const {
    if (platform::ParticleSystem* e = LiveEffect(*this)) e->Play();
}

platform::ParticleSystem* ParticleData::CreateAndPlay(const glm::vec3& position, const glm::quat& rotation,
                                                      platform::Transform* parent) const {
    platform::ParticleSystem* e = LiveEffect(*this);
    if (!e) return nullptr;
    return StartCopy(platform::Scene::Current().Instantiate(*e, parent, position, rotation), lifeTime);
}

platform::ParticleSystem* ParticleData::CreateAndPlay(platform::Transform* parent) const {
    platform::ParticleSystem* e = LiveEffect(*this);
    if (!e) return nullptr;
    return StartCopy(platform::Scene::Current().Instantiate(*e, parent), lifeTime);
}

} // namespace Extensions
