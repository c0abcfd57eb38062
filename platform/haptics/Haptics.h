// Haptic feedback: six types and a global switch. A backend (game-controller rumble, browser
// vibration, a recorder in tests) receives the requests that pass the switch.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

enum class HapticType { Light, Medium, Selection, Warning, Success, Failure };
const char* HapticTypeName(HapticType type);

class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    virtual void Play(HapticType type) = 0;
};

// Keeps the last requests it receives, oldest first (tests, state dumps), and hands each on to
// `forward`, if set (the program's real device). The record is bounded as AudioRecorder's is: at
// least the last kKept and at most kLimit entries, in room allocated once; `received` counts all.
// With `keep` off it only counts and hands on (a run of the game, which keeps its own log).
class HapticRecorder : public HapticBackend {
public:
    static constexpr size_t kKept = 1024;
    static constexpr size_t kLimit = 2 * kKept;
    explicit HapticRecorder(HapticBackend* forwardTo = nullptr) : forward(forwardTo) {
        played.reserve(kLimit);
    }
    void Play(HapticType type) override;
    std::vector<HapticType> played;   // oldest first
    size_t received = 0;              // every request that reached the recorder
    bool keep = true;                 // false: nothing is kept in `played`
    HapticBackend* forward = nullptr; // not owned
};

struct Haptics {
    // Requests feedback; silent while the switch is off (the request is dropped, not queued).
    static void Play(HapticType type);
    // The global switch; on at start.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // The backend is not owned; nullptr means none.
    static void SetBackend(HapticBackend* backend);
    static HapticBackend* Backend();
};

} // namespace platform
