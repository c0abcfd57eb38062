#include "platform/animation/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u; // FNV-1a
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    int result;
    std::memcpy(&result, &h, sizeof result);
    return result;
}

void Animator::AddState(std::string name, AnimationClipPtr clip, std::string next) {
    const int hash = StringToHash(name);
    const int existing = FindState(hash);
    State state{std::move(name), hash, std::move(clip), std::move(next)};
    if (existing >= 0)
        states_[static_cast<size_t>(existing)] = std::move(state);
    else
        states_.push_back(std::move(state));
}

void Animator::AddTrigger(std::string trigger, std::string state, float crossFade) {
    std::erase_if(triggers_, [&](const Trigger& t) { return t.name == trigger; });
    triggers_.push_back({std::move(trigger), std::move(state), crossFade});
}

void Animator::SetTrigger(const std::string& name) {
    // The most recent triggers only: a long level must not grow the history (and the heap) per tap.
    ReserveHistory();
    if (triggerHistory_.size() == kTriggerHistory) triggerHistory_.erase(triggerHistory_.begin());
    triggerHistory_.push_back(name);
    for (const Trigger& t : triggers_)
        if (t.name == name) {
            if (t.crossFade > 0)
                CrossFade(t.state, t.crossFade);
            else
                Play(t.state);
            return;
        }
}

int Animator::FindState(int hash) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int state = FindState(StringToHash(stateName));
    if (state < 0) {
        Debug::LogWarning("Animator \"" + name() + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    Start(state, normalizedTime, 0);
}

void Animator::Play(int stateHash, float normalizedTime) {
    const int state = FindState(stateHash);
    if (state < 0) {
        Debug::LogWarning("Animator \"" + name() + "\": no state with hash " + std::to_string(stateHash));
        return;
    }
    Start(state, normalizedTime, 0);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration) {
    const int state = FindState(StringToHash(stateName));
    if (state < 0) {
        Debug::LogWarning("Animator \"" + name() + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    const AnimationClip* clip = states_[static_cast<size_t>(state)].clip.get();
    Start(state, 0, std::max(0.0f, normalizedTransitionDuration) * (clip ? clip->length : 0.0f));
}

void Animator::CrossFade(int stateHash, float normalizedTransitionDuration) {
    const int state = FindState(stateHash);
    if (state < 0) {
        Debug::LogWarning("Animator \"" + name() + "\": no state with hash " + std::to_string(stateHash));
        return;
    }
    CrossFade(states_[static_cast<size_t>(state)].name, normalizedTransitionDuration);
}

void Animator::Start(int state, float normalizedTime, float fadeSeconds) {
    previous_ = current_;
    fadeTime_ = 0;
    fadeDuration_ = previous_.state >= 0 ? fadeSeconds : 0;
    const AnimationClip* clip = states_[static_cast<size_t>(state)].clip.get();
    current_ = {state, std::clamp(normalizedTime, 0.0f, 1.0f) * (clip ? clip->length : 0.0f)};
    Apply();
}

std::vector<AnimationClipPtr> Animator::clips() const {
    std::vector<AnimationClipPtr> out;
    for (const State& s : states_)
        if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_.state >= 0 ? states_[static_cast<size_t>(current_.state)].name : none;
}

float Animator::currentStateNormalizedTime() const {
    if (current_.state < 0) return 0;
    const AnimationClip* clip = states_[static_cast<size_t>(current_.state)].clip.get();
    return clip && clip->length > 0 ? current_.time / clip->length : 0.0f;
}

void Animator::ReserveHistory() {
    if (triggerHistory_.capacity() < kTriggerHistory) triggerHistory_.reserve(kTriggerHistory);
}

void Animator::Start() {
    ReserveHistory(); // on the first frame, so that the first trigger in play allocates nothing
    if (!defaultState_.empty() && current_.state < 0) Play(defaultState_);
}

void Animator::Advance(Cursor& cursor, float dt) {
    if (cursor.state < 0) return;
    const State& state = states_[static_cast<size_t>(cursor.state)];
    const AnimationClip* clip = state.clip.get();
    if (!clip || clip->length <= 0) return;
    cursor.time += dt;
    if (cursor.time < clip->length) return;
    if (clip->loop) {
        cursor.time = std::fmod(cursor.time, clip->length);
    } else if (&cursor == &current_ && !state.next.empty()) {
        const int next = FindState(StringToHash(state.next));
        const float over = cursor.time - clip->length;
        cursor.time = clip->length;
        if (next >= 0) {
            const AnimationClip* nextClip = states_[static_cast<size_t>(next)].clip.get();
            cursor = {next, nextClip ? std::min(over, nextClip->length) : 0.0f};
        }
    } else {
        cursor.time = clip->length;
    }
}

void Animator::Sample(const Cursor& cursor, glm::vec3& offset, glm::vec3& scale) const {
    offset = glm::vec3(0.0f);
    scale = glm::vec3(1.0f);
    if (cursor.state < 0) return;
    if (const AnimationClip* clip = states_[static_cast<size_t>(cursor.state)].clip.get()) {
        offset = clip->SamplePosition(cursor.time);
        scale = clip->SampleScale(cursor.time);
    }
}

void Animator::Apply() {
    glm::vec3 offset, scale;
    Sample(current_, offset, scale);
    if (IsInTransition()) {
        glm::vec3 fromOffset, fromScale;
        Sample(previous_, fromOffset, fromScale);
        const float w = fadeTime_ / fadeDuration_;
        offset = fromOffset + (offset - fromOffset) * w;
        scale = fromScale + (scale - fromScale) * w;
    }
    Transform& t = transform();
    t.SetLocalPosition(t.GetLocalPosition() - appliedOffset_ + offset);
    // Undo last frame's factor (a zero factor cannot be undone: clips should not scale to 0).
    glm::vec3 rest = t.GetLocalScale();
    for (int i = 0; i < 3; ++i)
        rest[i] = appliedScale_[i] != 0 ? rest[i] / appliedScale_[i] : rest[i];
    t.SetLocalScale(rest * scale);
    appliedOffset_ = offset;
    appliedScale_ = scale;
}

void Animator::Update() {
    if (current_.state < 0) return;
    const float dt = Time::deltaTime * speed;
    Advance(current_, dt);
    if (IsInTransition()) {
        Advance(previous_, dt);
        fadeTime_ += dt;
    }
    Apply();
}

} // namespace platform
