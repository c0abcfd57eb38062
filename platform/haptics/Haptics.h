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

// Keeps every request it receives (tests, state dumps).
class HapticRecorder : public HapticBackend {
public:
    void Play(HapticType type) override { played.push_back(type); }
    std::vector<HapticType> played;
};

struct Haptics {
    // Requests feedback; silent while the switch is off.
    static void Play(HapticType type);
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // The backend is not owned; nullptr means none.
    static void SetBackend(HapticBackend* backend);
    static HapticBackend* Backend();
};

} // namespace platform
