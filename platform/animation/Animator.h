// Animator: named states that play clips, and triggers that start states.
//
//   AddState(name, clip, next)   a state; when a clip that does not loop ends, the animator goes
//                                on to `next` (or holds the clip's last pose when there is none)
//   AddTrigger(trigger, state)   SetTrigger(trigger) then plays that state (from its start)
//   Play / CrossFade             by name or by StringToHash(name); a cross-fade blends from the
//                                current pose over a fraction of the new clip's length
//
// Clips move the object relative to its pose (AnimationClip.h): the animator removes what it
// applied last frame before applying the new sample, so tweens and scene code may move the
// same transform meanwhile. Time runs scaled, times `speed`.
#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator : public Behaviour<Animator> {
public:
    float speed = 1;

    // A state named `name` playing `clip` (nullptr: the rest pose).
    void AddState(std::string name, AnimationClipPtr clip, std::string next = "");
    // The state played on the first frame.
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }
    // SetTrigger(trigger) will play `state`, cross-fading over `crossFade` (normalised) if above 0.
    void AddTrigger(std::string trigger, std::string state, float crossFade = 0);

    // Records the trigger and plays the state wired to it, if any.
    void SetTrigger(const std::string& name);
    // The triggers set since creation, in order, the last kTriggerHistory of them (scene tests and
    // state dumps read it).
    const std::vector<std::string>& TriggerHistory() const { return triggerHistory_; }
    static constexpr size_t kTriggerHistory = 64;

    // Starts the state at `normalizedTime` of its clip; an unknown state logs a warning.
    void Play(std::string_view stateName, float normalizedTime = 0);
    void Play(int stateHash, float normalizedTime = 0);
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration);
    void CrossFade(int stateHash, float normalizedTransitionDuration);

    bool HasState(int stateHash) const { return FindState(stateHash) >= 0; }
    static int StringToHash(std::string_view name);
    // The clips of the states in the order they were added, each once.
    std::vector<AnimationClipPtr> clips() const;
    // The current state's name ("" before any) and its time as a fraction of its clip.
    const std::string& currentStateName() const;
    float currentStateNormalizedTime() const;
    bool IsInTransition() const { return fadeDuration_ > 0 && fadeTime_ < fadeDuration_; }

    void Start() override;
    void Update() override;

private:
    struct State {
        std::string name;
        int hash;
        AnimationClipPtr clip;
        std::string next;
    };
    struct Trigger {
        std::string name;
        std::string state;
        float crossFade;
    };
    struct Cursor {
        int state = -1;
        float time = 0;
    };
    void ReserveHistory();
    int FindState(int hash) const;
    void Start(int state, float normalizedTime, float fadeSeconds);
    void Advance(Cursor& cursor, float dt);
    void Sample(const Cursor& cursor, glm::vec3& offset, glm::vec3& scale) const;
    void Apply();

    std::vector<State> states_;
    std::vector<Trigger> triggers_;
    std::string defaultState_;
    std::vector<std::string> triggerHistory_;
    Cursor current_, previous_;
    float fadeTime_ = 0, fadeDuration_ = 0;
    glm::vec3 appliedOffset_{0.0f};
    glm::vec3 appliedScale_{1.0f};
};

} // namespace platform
