// Haptic feedback: six types and a global switch. A backend (game-controller rumble, browser
// vibration, a recorder in tests) receives the requests that pass the switch.
#pragma once

#include <vector>

namespace platform {

enum class HapticType { Light, Medium, Selection, Warning, Success, Failure };
const char* HapticTypeName(HapticType type);

class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    virtual void Play(HapticType type) = 0;
};

// Keeps every request it receives (tests, state dumps) and hands it on to `forward`, if set
// (the program's real device).
class HapticRecorder : public HapticBackend {
public:
    explicit HapticRecorder(HapticBackend* forwardTo = nullptr) : forward(forwardTo) {}
    void Play(HapticType type) override {
        played.push_back(type);
        if (forward) forward->Play(type);
    }
    std::vector<HapticType> played;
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
