/*
 * Advances the program frame by frame: a tick moves the clocks, then calls the scene, the
 * coroutines and the phase hooks in a fixed order. A coroutine's co_await records in its promise
 * when it may go on, and the scheduler tests that record in later frames. The scheduler owns the
 * coroutine frames it starts; it marks ended entries first and erases them later, because a
 * coroutine may call back into it while it runs. Time, Input and Random are global state, so
 * constructing a runtime resets them.
 */
#include "platform/core/Runtime.h"

#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace platform {

// Routine promise -----------------------------------------------------------------------------------

namespace {
int SuspendFrame() {
    return Time::frameCount;
}
} // namespace

// The same wait as WaitFrames{1}. These overloads just note the wait in the promise; Due reads it
// later.
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::Frames;
    framesLeft = 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitFrames wait) {
    waitKind = WaitKind::Frames;
    // Zero or a negative count becomes 1. WaitFrames{3} met in frame 10 resumes in frame 13.
    framesLeft = std::max(1, wait.frames);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    waitKind = WaitKind::ScaledTime;
    // A deadline, not a countdown: a change of timeScale during the wait counts, and at timeScale
    // 0 the deadline comes no nearer.
    resumeAt = Time::time + static_cast<double>(wait.seconds);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime wait) {
    waitKind = WaitKind::RealTime;
    resumeAt = Time::unscaledTime + static_cast<double>(wait.seconds);
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy the frame and then drop its handle.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Scheduler -----------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

// Takes over the frame and runs it up to its first wait before returning. The handle is empty if
// the routine was refused, or if it finished or was stopped in that first run.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!Live(&owner) || !owner.gameObject().activeInHierarchy()) {
        h.destroy(); // routines only run on active objects
        return {};
    }
    const uint64_t id = nextId_++;
    entries_.push_back({h, Ref<Component>(&owner), id, SuspendFrame()});
    // An index, not a reference: the routine may start others, and push_back can then move the
    // entries.
    const size_t index = entries_.size() - 1;
    entries_[index].running = true;
    h.resume();
    Entry& e = entries_[index]; // the vector may have grown during the run
    e.running = false;
    e.suspendFrame = SuspendFrame();
    if (e.stopped || h.done()) {
        Finish(e);
        return {};
    }
    return {id};
}

// Frees the coroutine frame but leaves the entry in place, since Start and Resume hold indexes
// into the vector. Resume erases it after its loop. The null test covers entries that Clear meets
// already finished.
void RoutineScheduler::Finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.stopped = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_)
        if (e.id == handle.id && !e.stopped) {
            // A coroutine may be destroyed only while suspended, so one that stops itself is
            // flagged here and finished once control is back in Start or Resume.
            if (e.running)
                e.stopped = true; // destroyed once it suspends
            else
                Finish(e);
        }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.stopped || e.owner.Id() != owner.GetInstanceId()) continue;
        if (e.running)
            e.stopped = true;
        else
            Finish(e);
    }
}

bool RoutineScheduler::Due(const Entry& e) const {
    const auto& p = e.handle.promise();
    // Keeps a routine from running twice in a frame: one started during Update of frame 10 is
    // passed over by that frame's Resume, even with a wait of 0 seconds.
    if (Time::frameCount <= e.suspendFrame) return false;
    switch (p.waitKind) {
    case WaitKind::Frames:
        return Time::frameCount >= e.suspendFrame + p.framesLeft;
    case WaitKind::ScaledTime:
        return Time::time >= p.resumeAt;
    case WaitKind::RealTime:
        return Time::unscaledTime >= p.resumeAt;
    case WaitKind::None:
        return true;
    }
    return true;
}

void RoutineScheduler::Resume() {
    // Routines started by a resumed one are appended past this count and wait for the next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].stopped) continue;
        Component* owner = entries_[i].owner.Get();
        // An owner that is gone or inactive ends the routine without running it again.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            Finish(entries_[i]);
            continue;
        }
        if (!Due(entries_[i])) continue;
        Routine::Handle h = entries_[i].handle;
        entries_[i].running = true;
        h.resume();
        Entry& e = entries_[i];
        e.running = false;
        e.suspendFrame = SuspendFrame();
        if (e.stopped || h.done()) Finish(e);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
}

void RoutineScheduler::Clear() {
    for (Entry& e : entries_)
        if (!e.running) Finish(e);
    std::erase_if(entries_, [](const Entry& e) { return !e.running; });
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

// Runtime -------------------------------------------------------------------------------------------

namespace {
Runtime* current = nullptr;
uint64_t nextSerial = 1;
} // namespace

Runtime::Runtime(uint64_t seed) : previous_(current), serial_(nextSerial++) {
    // Runtimes nest: the destructor puts previous_ back, so they must end in the reverse order of
    // their creation.
    current = this;
    Time::Reset();
    Input::Reset();
    Random::InitState(seed);
    Application::quitRequested = false;
    SceneManager::CancelPendingLoad();
    scene_ = std::make_unique<Scene>();
}

// The hooks run while the scene's objects still exist, and current names this runtime until the
// end, so OnDisable and OnDestroy can still reach it.
Runtime::~Runtime() {
    RunHooks(FramePhase::SceneUnload);
    scene_->DestroyAll();
    routines_.Clear();
    scene_.reset();
    current = previous_;
}

Runtime& Runtime::Current() {
    return *current;
}
bool Runtime::HasCurrent() {
    return current != nullptr;
}

void Runtime::AddHook(FramePhase phase, Hook hook, void* context) {
    hooks_.push_back({phase, hook, context});
}

void Runtime::RemoveHook(FramePhase phase, Hook hook, void* context) {
    auto matches = [&](const HookEntry& e) {
        return e.phase == phase && e.hook == hook && e.context == context;
    };
    // Erasing during a run would shift the entries under the index in RunHooks, and a hook would
    // be skipped.
    if (runningHooks_ == 0) {
        std::erase_if(hooks_, matches);
        return;
    }
    // Removed while hooks run: blank it now (so it is not called), drop it once the run is over.
    for (HookEntry& e : hooks_)
        if (matches(e)) e.hook = nullptr;
}

// A hook may itself cause a run, for example by calling ResetScene. The depth then goes from 1 to
// 2 and back, and blanked entries are erased only when the outermost run brings it to 0.
void Runtime::RunHooks(FramePhase phase) {
    ++runningHooks_;
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase && hooks_[i].hook) hooks_[i].hook(hooks_[i].context);
    if (--runningHooks_ == 0) std::erase_if(hooks_, [](const HookEntry& e) { return e.hook == nullptr; });
}

void Runtime::Tick(float unscaledDelta) {
    Time::unscaledDeltaTime = unscaledDelta;
    Time::deltaTime = unscaledDelta * Time::timeScale;
    Time::time += static_cast<double>(Time::deltaTime);
    Time::unscaledTime += static_cast<double>(unscaledDelta);
    // Counted before any callback, so that a wait of one frame noted in the last tick is due in
    // this one.
    ++Time::frameCount;

    scene_->RunStart();
    RunHooks(FramePhase::Input);
    scene_->RunUpdate();
    routines_.Resume();
    RunHooks(FramePhase::Tweens);
    scene_->RunLateUpdate();
    scene_->RunOnGUI();
    RunHooks(FramePhase::Gui);
    RunHooks(FramePhase::Render);
    // Objects destroyed earlier in the frame are freed here, after the callbacks that might still
    // hold them.
    scene_->FlushDestroyed();
    RunHooks(FramePhase::EndOfFrame);
    SceneManager::ProcessPendingLoad();
    Input::EndFrame();
}

void Runtime::TickFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Tick(Time::kFixedDelta);
}

void Runtime::SendFocus(bool hasFocus) {
    scene_->BroadcastFocus(hasFocus);
}
void Runtime::SendQuit() {
    scene_->BroadcastQuit();
}

// Empties the existing Scene object, so references to it stay valid. Hooks and the active build
// index are left as they are.
void Runtime::ResetScene() {
    RunHooks(FramePhase::SceneUnload);
    scene_->DestroyAll();
    routines_.Clear();
}

} // namespace platform
