// Test helper: a journal of lifecycle events, and a component that writes its hooks into it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

#include <string>
#include <vector>

namespace platform_test {

// The events of one test, in the order they happened.
struct Journal {
    static inline std::vector<std::string> entries;
    static void Add(std::string entry) { entries.push_back(std::move(entry)); }
    // Entries since the last call.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
};

// Writes "<label>.<Hook>" for every lifecycle hook it receives.
class Recorder : public platform::Behaviour<Recorder> {
public:
    explicit Recorder(std::string name = "r") : label(std::move(name)) {}
    std::string label;

    void Awake() override { Journal::Add(label + ".Awake"); }
    void OnEnable() override { Journal::Add(label + ".OnEnable"); }
    void OnDisable() override { Journal::Add(label + ".OnDisable"); }
    void Start() override { Journal::Add(label + ".Start"); }
    void Update() override { Journal::Add(label + ".Update"); }
    void LateUpdate() override { Journal::Add(label + ".LateUpdate"); }
    void OnGUI() override { Journal::Add(label + ".OnGUI"); }
    void OnDestroy() override { Journal::Add(label + ".OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override {
        Journal::Add(label + (hasFocus ? ".Focus(true)" : ".Focus(false)"));
    }
    void OnApplicationQuit() override { Journal::Add(label + ".Quit"); }
};

// Adds a hook for each frame phase that writes the phase's name.
inline void RecordPhases(platform::Runtime& runtime) {
    using platform::FramePhase;
    runtime.AddHook(
        FramePhase::Input, [](void*) { Journal::Add("input"); }, nullptr);
    runtime.AddHook(
        FramePhase::Tweens, [](void*) { Journal::Add("tweens"); }, nullptr);
    runtime.AddHook(
        FramePhase::Gui, [](void*) { Journal::Add("gui"); }, nullptr);
    runtime.AddHook(
        FramePhase::Render, [](void*) { Journal::Add("render"); }, nullptr);
    runtime.AddHook(
        FramePhase::EndOfFrame, [](void*) { Journal::Add("endOfFrame"); }, nullptr);
}

} // namespace platform_test
