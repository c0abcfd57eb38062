// AnimationClip: a named animation of a transform's local position and scale.
//
// Keys are relative to the pose the object has when the clip plays, so a clip composes with
// tweens and scene placement: position keys are offsets (local units), scale keys factors.
// Between keys the value eases smoothly; before the first key and after the last it holds.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Keyframe {
    float time = 0; // seconds
    glm::vec3 value{0.0f};
};

class AnimationClip {
public:
    explicit AnimationClip(std::string clipName, float clipLength = 1, bool looping = false);

    std::string name;
    float length; // seconds
    bool loop;
    std::vector<Keyframe> positionKeys; // offsets from the rest position
    std::vector<Keyframe> scaleKeys;    // factors of the rest scale

    // Distinct for every clip made in this run.
    int GetInstanceID() const { return instanceId_; }
    glm::vec3 SamplePosition(float time) const; // (0, 0, 0) without keys
    glm::vec3 SampleScale(float time) const;    // (1, 1, 1) without keys

    // A pulse: from rest to `peakScale` (and `peakOffset`) at a third of `length`, back at the end.
    static std::shared_ptr<AnimationClip> Pulse(std::string name, float length, glm::vec3 peakScale,
                                                glm::vec3 peakOffset = glm::vec3(0.0f));

private:
    int instanceId_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace platform
