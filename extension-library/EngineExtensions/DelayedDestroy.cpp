/*
 * Keeps a list of objects with the game time at which each is due, and destroys them from a hook
 * in the frame's input phase. Schedule adds entries through CurrentList, which installs that hook
 * once per runtime, and Check removes them.
 */
#include "extension-library/EngineExtensions/DelayedDestroy.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <vector>

namespace Extensions {
namespace {

struct Pending {
    platform::Ref<platform::GameObject> target;
    double dueTime;
};

struct State {
    uint64_t runtimeSerial = 0; // the runtime the list and the hook belong to
    std::vector<Pending> pending;
};

State& state() {
    static State s;
    return s;
}

// An entry scheduled at time 10 with a delay of 2.5 is due at 12.5: it stays at 12.4 and leaves
// the list at 12.5. An entry whose object is gone leaves at once.
void Check(void*) {
    std::vector<Pending>& pending = state().pending;
    std::vector<platform::GameObject*> due;
    for (size_t i = 0; i < pending.size();) {
        platform::GameObject* target = pending[i].target.Get();
        if (target && platform::Time::time < pending[i].dueTime) {
            ++i;
            continue;
        }
        if (target) due.push_back(target);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Destroying waits until the walk is over, so a Schedule call made during Destroy cannot
    // change the vector under the loop.
    for (platform::GameObject* target : due)
        platform::Scene::Current().Destroy(target);
}

// The list of the current runtime; a new runtime starts an empty one with its own hook.
std::vector<Pending>& CurrentList() {
    State& s = state();
    platform::Runtime& runtime = platform::Runtime::Current();
    // The serial changes with the runtime, so old entries are dropped and the hook is not added
    // twice to the same one.
    if (s.runtimeSerial != runtime.Serial()) {
        s.runtimeSerial = runtime.Serial();
        s.pending.clear();
        runtime.AddHook(platform::FramePhase::Input, &Check, nullptr);
    }
    return s.pending;
}

} // namespace

void DelayedDestroy::Schedule(platform::GameObject& target, float seconds) {
    const double delay = seconds > 0 ? static_cast<double>(seconds) : 0.0;
    CurrentList().push_back({platform::Ref<platform::GameObject>(target), platform::Time::time + delay});
}

// Entries whose object has died still count until the next Check drops them.
size_t DelayedDestroy::PendingCount() {
    if (!platform::Runtime::HasCurrent()) return 0;
    return CurrentList().size();
}

} // namespace Extensions
