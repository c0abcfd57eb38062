// FeedbackController: the feedback settings of every move and the particle effects.
//
//   timing fields                    durations and eases of the key tweens, read by keys, rings, grid
//   indicator fields                 fade time and opacity of a ring's entry indicators
//   PlayMergeParticlesOnPosition     one merge burst at a world position
//   PlayPrestigeParticlesOnPosition  one burst of the reward collection at a world position
//
// The particle instances are made once, on the first frame: 75 of the prestige effect, then 15 of
// the merge effect, all children of the controller. A request takes the first instance in list
// order that is not playing; when all are playing, nothing plays.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class ParticleSystem;
}

namespace Project::Scripts::Managers {

class FeedbackController : public Extensions::MonoSingleton<FeedbackController> {
public:
    static constexpr int kPrestigeInstances = 75;
    static constexpr int kMergeInstances = 15;

    float keyToCircleMoveTime = 0.25f;                                  // a key's journey to a ring, seconds
    float keyOnCircleRotateTime = 0.3f;                                 // a key's turn to its place on a ring
    platform::Ease keyToCircleMoveTimeEase = platform::Ease::Linear;    // ease of the journey
    platform::Ease keyOnCircleRotateTimeEase = platform::Ease::Linear;  // ease of the turns on a ring
    float gridKeyMoveTime = 0.3f;                                       // a column's keys moving up one slot
    platform::Ease gridKeyMoveEase = platform::Ease::Linear;            // ease of that move
    platform::Ref<platform::ParticleSystem> mergeVFX;                   // template played where keys merge
    platform::Ref<platform::ParticleSystem> onPrestigeButtonPressedVFX; // template played per paid key

private:
    std::vector<platform::Ref<platform::ParticleSystem>> mergeParticles;
    std::vector<platform::Ref<platform::ParticleSystem>> onPrestigeButtonPressedParticles;

public:
    float indicatorFadeTime = 1;         // fade of a ring's entry indicators, seconds
    float indicatorAlphaMaxValue = 0.5f; // opacity of the shown entry indicator

    void Start() override;

    void PlayMergeParticlesOnPosition(glm::vec3 position);
    void PlayPrestigeParticlesOnPosition(glm::vec3 position);

    // Instances made so far (tests, state dumps).
    size_t MergeInstanceCount() const { return mergeParticles.size(); }
    size_t PrestigeInstanceCount() const { return onPrestigeButtonPressedParticles.size(); }

private:
    void CreateInstances(const platform::Ref<platform::ParticleSystem>& source, int count,
                         std::vector<platform::Ref<platform::ParticleSystem>>& into);
    static void PlayFirstFree(const std::vector<platform::Ref<platform::ParticleSystem>>& list,
                              glm::vec3 position);
};

} // namespace Project::Scripts::Managers
