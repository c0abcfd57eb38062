/*
 * Passes haptic requests to one backend, dropping them while the switch is off or no backend is
 * set. The recorder is itself a backend and can stand in front of another.
 */
#include "platform/haptics/Haptics.h"

namespace platform {

namespace {
bool enabled = true;
HapticBackend* backend = nullptr;
} // namespace

const char* HapticTypeName(HapticType type) {
    switch (type) {
    case HapticType::Light:
        return "Light";
    case HapticType::Medium:
        return "Medium";
    case HapticType::Selection:
        return "Selection";
    case HapticType::Warning:
        return "Warning";
    case HapticType::Success:
        return "Success";
    case HapticType::Failure:
        return "Failure";
    }
    return "Unknown";
}

void HapticRecorder::Play(HapticType type) {
    if (keep) {
        // At 2048 entries the oldest go until 1023 remain, and the push makes 1024. Trimming in
        // bulk avoids shifting the whole record on every request.
        if (played.size() >= kLimit)
            played.erase(played.begin(), played.end() - static_cast<long>(kKept - 1));
        played.push_back(type);
    }
    ++received;
    if (forward) forward->Play(type);
}

void Haptics::Play(HapticType type) {
    if (enabled && backend) backend->Play(type);
}

void Haptics::SetEnabled(bool value) {
    enabled = value;
}
bool Haptics::IsEnabled() {
    return enabled;
}
void Haptics::SetBackend(HapticBackend* value) {
    backend = value;
}
HapticBackend* Haptics::Backend() {
    return backend;
}

} // namespace platform
