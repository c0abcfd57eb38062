// Runtime: the platform's frame loop. One runtime is current at a time (the game, or a test).
//
//   Tick(dt)        runs one frame in the order documented in Scene.h
//   AddHook(...)    lets facilities (tweens, interface, renderer) run at their phase of the frame
//   Routines()      the scheduler of component routines
#pragma once

#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <vector>

namespace platform {

// Input: pointer dispatch to the interface, before Update. Tweens: after routines.
// Gui and Render: after LateUpdate. SceneUnload: before a scene load destroys everything.
enum class FramePhase { Input, Tweens, Gui, Render, EndOfFrame, SceneUnload };

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void Resume();
    void Clear();
    size_t Count() const;

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Component> owner;
        uint64_t id;
        int suspendFrame;
        bool running = false;
        bool stopped = false;
    };
    bool Due(const Entry& e) const;
    void Finish(Entry& e);
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

class Runtime {
public:
    // Installs this runtime as the current one; resets time, input, the random seed and any
    // scene load requested under the previous runtime.
    explicit Runtime(uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();
    // Distinct for every runtime ever made: facilities keyed to a runtime reset when it changes.
    uint64_t Serial() const { return serial_; }

    Scene& scene() { return *scene_; }
    RoutineScheduler& Routines() { return routines_; }

    using Hook = void (*)(void* context);
    // Hooks of a phase run in the order they were added; removing one is safe from inside a hook.
    void AddHook(FramePhase phase, Hook hook, void* context);
    void RemoveHook(FramePhase phase, Hook hook, void* context);

    // One frame of `unscaledDelta` real seconds.
    void Tick(float unscaledDelta = Time::kFixedDelta);
    // Several frames at the fixed delta.
    void TickFrames(int frames);
    // Application notifications, delivered to every component.
    void SendFocus(bool hasFocus);
    void SendQuit();

    // Replaces the scene with a new empty one (after a reload, or between tests).
    void ResetScene();
    void RunHooks(FramePhase phase);

private:
    struct HookEntry {
        FramePhase phase;
        Hook hook;
        void* context;
    };
    std::unique_ptr<Scene> scene_;
    RoutineScheduler routines_;
    std::vector<HookEntry> hooks_;
    int runningHooks_ = 0; // depth of RunHooks calls in progress
    Runtime* previous_;
    uint64_t serial_;
    friend class SceneManager;
};

} // namespace platform
