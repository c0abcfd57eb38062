#include "platform/animation/AnimationClip.h"

#include <algorithm>

namespace platform {

namespace {

int NextClipId() {
    static int next = 0;
    return ++next;
}

glm::vec3 Sample(const std::vector<Keyframe>& keys, float time, glm::vec3 fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    t = t * t * (3.0f - 2.0f * t);
    return a.value + (b.value - a.value) * t;
}

} // namespace

AnimationClip::AnimationClip(std::string clipName, float clipLength, bool looping)
    : name(std::move(clipName)), length(clipLength), loop(looping), instanceId_(NextClipId()) {}

glm::vec3 AnimationClip::SamplePosition(float time) const {
    return Sample(positionKeys, time, glm::vec3(0.0f));
}
glm::vec3 AnimationClip::SampleScale(float time) const {
    return Sample(scaleKeys, time, glm::vec3(1.0f));
}

std::shared_ptr<AnimationClip> AnimationClip::Pulse(std::string name, float length, glm::vec3 peakScale,
                                                    glm::vec3 peakOffset) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, false);
    clip->scaleKeys = {{0, glm::vec3(1.0f)}, {length / 3, peakScale}, {length, glm::vec3(1.0f)}};
    if (peakOffset != glm::vec3(0.0f))
        clip->positionKeys = {{0, glm::vec3(0.0f)}, {length / 3, peakOffset}, {length, glm::vec3(0.0f)}};
    return clip;
}

} // namespace platform
