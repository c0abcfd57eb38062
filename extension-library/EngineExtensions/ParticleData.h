// ParticleData: a particle effect template with a lifetime, for effects played in place or as
// short-lived copies. A plain record: keep it as a field of a component (the Ref is remapped when
// the component's object is instantiated).
//
// Without a live effect every operation writes the error line "Particle effect has not been
// assigned" and does nothing else.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Extensions {

struct ParticleData {
    platform::Ref<platform::ParticleSystem> effect;
    float lifeTime = 0; // seconds a copy lives

    // Plays the effect itself, with its child effects.
    void Play() const;
    // A copy of the effect at a world pose under `parent`, playing, destroyed lifeTime seconds
    // (scaled) later; nullptr without a live effect.
    platform::ParticleSystem* CreateAndPlay(const glm::vec3& position, const glm::quat& rotation,
                                            platform::Transform* parent = nullptr) const;
    // The same with the template's own local placement under `parent`.
    platform::ParticleSystem* CreateAndPlay(platform::Transform* parent = nullptr) const;
};

} // namespace Extensions
