/*
 * Makes a fixed stock of particle instances at the start and plays them on request. Start copies
 * each template into its own list, and the two Play methods hand their list to PlayFirstFree,
 * which reuses instances that have finished. Nothing is created during play, so a burst costs no
 * instantiation, and the list sizes limit how many can show at once.
 */
#include "Project/Scripts/Managers/FeedbackController.h"

#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"

namespace Project::Scripts::Managers {

void FeedbackController::Start() {
    CreateInstances(onPrestigeButtonPressedVFX, kPrestigeInstances, onPrestigeButtonPressedParticles);
    CreateInstances(mergeVFX, kMergeInstances, mergeParticles);
}

void FeedbackController::CreateInstances(const platform::Ref<platform::ParticleSystem>& source, int count,
                                         std::vector<platform::Ref<platform::ParticleSystem>>& into) {
    const platform::ParticleSystem* effect = source.Get();
    // Without a template the list stays empty, and later requests for that effect simply play
    // nothing.
    if (!effect) return;
    platform::Scene& scene = platform::Scene::Current();
    for (int i = 0; i < count; ++i) {
        platform::ParticleSystem& copy = scene.Instantiate(*effect, &transform());
        // Instances play only when asked, whatever the template says or was doing when copied.
        std::vector<platform::ParticleSystem*> systems;
        copy.gameObject().GetComponentsInChildren(systems, true);
        // Done while the copy is still inactive, because activating it below would start a system
        // that plays on awake.
        for (platform::ParticleSystem* system : systems)
            system->playOnAwake = false;
        copy.gameObject().SetActive(true); // templates are inactive objects
        copy.Stop(true, platform::ParticleSystemStopBehavior::StopEmittingAndClear);
        into.emplace_back(copy);
    }
}

void FeedbackController::PlayFirstFree(const std::vector<platform::Ref<platform::ParticleSystem>>& list,
                                       glm::vec3 position) {
    for (const platform::Ref<platform::ParticleSystem>& ref : list) {
        platform::ParticleSystem* effect = ref.Get();
        // An instance that no longer exists is passed over like a busy one.
        if (!effect || effect->isPlaying()) continue;
        // Moved before it plays, so that the burst starts at the requested place and not where the
        // last one was.
        effect->transform().SetPosition(position);
        effect->Play(true);
        return;
    }
}

void FeedbackController::PlayMergeParticlesOnPosition(glm::vec3 position) {
    PlayFirstFree(mergeParticles, position);
}

void FeedbackController::PlayPrestigeParticlesOnPosition(glm::vec3 position) {
    PlayFirstFree(onPrestigeButtonPressedParticles, position);
}

} // namespace Project::Scripts::Managers
